#pragma once
// The SOAP interface registry: each service interface with its target
// namespace, SOAP action pattern, invocation style, encoding and operations in
// registration order.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace tavro::soap {

enum class InvocationStyle { Rpc, Document };  // RPC is the registry's default

struct ParameterInfo {
    QString name;
    QString typeName;  // schema type
    QString typeNamespace;
    QStringList annotations;  // [Namespace="..."], [ArrayItemName="..."]
    int flags = 0;            // MemberFlag values
};

struct OperationInfo {
    QString name;
    std::vector<ParameterInfo> parameters;
    ParameterInfo result;  // name is the return name; empty typeName for none
};

struct InterfaceInfo {
    QString unit;
    QString name;
    QString targetNamespace;
    QString soapAction;  // with %operationName% for the operation's name
    InvocationStyle style = InvocationStyle::Rpc;
    bool literal = false;
    QString encoding;
    std::vector<OperationInfo> operations;

    // The action of one operation.
    QString actionFor(const QString& operation) const;
};

class InterfaceRegistry {
public:
    static InterfaceRegistry& instance();

    // Refuses an interface name registered already.
    void registerInterface(InterfaceInfo info);
    void unregisterUnit(const QString& unit);

    const InterfaceInfo* find(const QString& name) const;
    // Like find, but an unknown name is an error naming it.
    const InterfaceInfo& get(const QString& name) const;
    QStringList names() const;

private:
    std::vector<std::unique_ptr<InterfaceInfo>> interfaces_;
};

}  // namespace tavro::soap
