#pragma once
// The SOAP type registry: which C++ class stands for which schema type in which
// namespace, under which unit. The registry lives in a shared platform library
// so the host can read what the plug-in registered. Classes are described by
// name, never by code address, so nothing dangles once the plug-in is gone.
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tavro::soap {

class Remotable;

enum class TypeKind { Class, Enumeration, Array, ByteStream };

// Index flags of a member, as the framework's registry keeps them.
enum MemberFlag { MemberOptional = 1, MemberNillable = 4 };

struct MemberInfo {
    QString name;          // C++ property name
    QString externalName;  // element name on the wire
    QString typeName;      // schema type name of the member
    QString annotation;    // e.g. [ArrayItemName="Veiculo"]
    int flags = 0;
};

struct TypeInfo {
    QString unit;        // the unit that declared it (WSCargas, ...)
    QString className;   // C++ class name, unique within the unit
    QString schemaName;  // name on the wire, also the external name
    QString ns;          // full namespace URI
    TypeKind kind = TypeKind::Class;
    bool isElement = false;  // the element class of a schema element
    QString baseClass;       // the class an element class derives from
    QString itemType;        // arrays: the item's schema type
    QStringList enumValues;  // enumerations: schema values in order
    std::vector<MemberInfo> members;
    std::function<std::unique_ptr<Remotable>()> create;  // classes only
};

class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TypeRegistry {
public:
    static TypeRegistry& instance();

    // Refuses a class name the unit has registered already.
    void registerType(TypeInfo info);
    // Forgets everything a unit registered (the unit's library is going away).
    void unregisterUnit(const QString& unit);

    const TypeInfo* find(const QString& unit, const QString& className) const;
    // Like find, but an unknown name is an error naming it.
    const TypeInfo& get(const QString& unit, const QString& className) const;
    // The class of each unit that a schema name in a namespace maps to: the
    // element class where the unit has one, else the type class.
    std::vector<const TypeInfo*> bySchemaName(const QString& ns, const QString& schemaName) const;
    // Every registration of a unit, in registration order.
    std::vector<const TypeInfo*> unitTypes(const QString& unit) const;
    QStringList units() const;

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
};

// The standard WCF namespaces the contracts use.
QString dataContractNamespace(const QString& path);
inline const QString kSerializationArraysNamespace =
    QStringLiteral("http://schemas.microsoft.com/2003/10/Serialization/Arrays");
inline const QString kMessageNamespace = QStringLiteral("http://schemas.microsoft.com/Message");
inline const QString kSchemaInstanceNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

}  // namespace tavro::soap
