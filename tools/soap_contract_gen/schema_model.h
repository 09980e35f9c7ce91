#pragma once
// What the contract generator reads from a service's WSDL and the schema files
// it imports: complex types with sequences, simple-type enumerations and byte
// streams, element declarations, and the service interface.
#include <QString>
#include <QStringList>
#include <map>
#include <stdexcept>
#include <vector>

namespace soapgen {

// A schema error, already prefixed with "file:line: ".
class SchemaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct QualifiedName {
    QString ns;
    QString name;
    bool operator<(const QualifiedName& o) const { return ns != o.ns ? ns < o.ns : name < o.name; }
    bool operator==(const QualifiedName& o) const { return ns == o.ns && name == o.name; }
};

struct Where {
    QString file;
    qint64 line = 0;
    QString text() const { return file + QLatin1Char(':') + QString::number(line); }
};

struct ElementDecl {
    QString name;
    QualifiedName type;
    bool optional = false;  // minOccurs="0"
    bool repeated = false;  // maxOccurs="unbounded"
    bool nillable = false;
    Where where;
};

enum class SchemaKind { Complex, Enumeration, ByteStream };

struct SchemaType {
    QualifiedName name;
    SchemaKind kind = SchemaKind::Complex;
    std::vector<ElementDecl> sequence;  // complex types
    QStringList values;                 // enumerations
    Where where;
};

struct Part {
    QString name;
    QualifiedName element;  // document style
    QualifiedName type;     // RPC style
};

struct Operation {
    QString name;
    QString inputMessage;
    QString outputMessage;
    QString soapAction;
    Where where;
};

struct Service {
    QString portType;
    QString targetNamespace;
    QString encoding;
    bool document = false;
    std::map<QString, std::vector<Part>> messages;
    std::vector<Operation> operations;
};

struct Model {
    std::vector<SchemaType> types;            // declaration order
    std::vector<ElementDecl> globalElements;  // top-level elements with their namespace in type.ns of owner
    std::vector<QString> globalElementNs;     // namespace of each global element
    Service service;

    const SchemaType* findType(const QualifiedName& name) const;
    const ElementDecl* findElement(const QualifiedName& name) const;
};

// Reads the WSDL and every schema it imports (schemaLocation relative to the
// importing file). Unknown constructs, duplicates and dangling references are
// errors naming the file and line.
Model readService(const QString& wsdlPath);

}  // namespace soapgen
