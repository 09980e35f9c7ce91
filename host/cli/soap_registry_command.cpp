// tavro-host soap-registry: loads the plug-in and prints, as JSON, what it
// registered with the SOAP type and interface registries.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "host/cli/commands.h"
#include "host/plugin/plugin_library.h"
#include "platform/soap/interface_registry.h"
#include "platform/soap/type_registry.h"

namespace tavro::host::cli {

namespace {

using namespace tavro::soap;

// Serves both an operation's parameters and its result, so the two have the same keys in the
// output.
QJsonObject parameterJson(const ParameterInfo& p)
{
    return {{"name", p.name},
            {"type", p.typeName},
            {"namespace", p.typeNamespace},
            {"annotations", QJsonArray::fromStringList(p.annotations)},
            {"flags", p.flags}};
}

// With withOperations false the result still gives operationCount but leaves out the "operations"
// key, which keeps the summary of all interfaces short. With true the operations follow in the
// order of the registry's vector.
QJsonObject interfaceJson(const InterfaceInfo& i, bool withOperations)
{
    // Any style other than Document is printed as "rpc", so a new InvocationStyle would appear
    // under that name until it is handled here.
    QJsonObject o{{"name", i.name},
                  {"unit", i.unit},
                  {"targetNamespace", i.targetNamespace},
                  {"soapAction", i.soapAction},
                  {"style", i.style == InvocationStyle::Document ? "document" : "rpc"},
                  {"literal", i.literal},
                  {"encoding", i.encoding},
                  {"operationCount", int(i.operations.size())}};
    if (withOperations) {
        QJsonArray ops;
        for (const OperationInfo& op : i.operations) {
            QJsonArray params;
            for (const ParameterInfo& p : op.parameters)
                params.append(parameterJson(p));
            ops.append(QJsonObject{{"name", op.name}, {"parameters", params}, {"result", parameterJson(op.result)}});
        }
        o.insert("operations", ops);
    }
    return o;
}

QString kindName(TypeKind kind)
{
    // There is no default branch, so a compiler with switch warnings enabled can point out a
    // TypeKind added later. A value outside the enumeration falls through to the empty string
    // below.
    switch (kind) {
    case TypeKind::Class:
        return QStringLiteral("class");
    case TypeKind::Enumeration:
        return QStringLiteral("enumeration");
    case TypeKind::Array:
        return QStringLiteral("array");
    case TypeKind::ByteStream:
        return QStringLiteral("byte stream");
    }
    return {};
}

QJsonObject typeJson(const TypeInfo& t)
{
    // These six keys are present for each type. The ones added below appear when they have
    // content, so a reader of the JSON has to take a missing "baseClass", "values", "itemType" or
    // "members" as empty.
    QJsonObject o{{"unit", t.unit},    {"class", t.className},     {"externalName", t.schemaName},
                  {"namespace", t.ns}, {"kind", kindName(t.kind)}, {"element", t.isElement}};
    if (!t.baseClass.isEmpty())
        o.insert("baseClass", t.baseClass);
    if (!t.enumValues.isEmpty())
        o.insert("values", QJsonArray::fromStringList(t.enumValues));
    if (!t.itemType.isEmpty())
        o.insert("itemType", t.itemType);
    QJsonArray members;
    for (const MemberInfo& m : t.members) {
        QJsonObject mo{{"name", m.name}, {"externalName", m.externalName}, {"type", m.typeName}, {"flags", m.flags}};
        if (!m.annotation.isEmpty())
            mo.insert("annotation", m.annotation);
        members.append(mo);
    }
    if (!members.isEmpty())
        o.insert("members", members);
    return o;
}

// Both lists come from the registries' singletons, so the plug-in must already be loaded when this
// is called. Units are reduced to a count of their types; the types themselves are printed through
// --type.
QJsonObject summaryJson()
{
    QJsonArray interfaces;
    for (const QString& name : InterfaceRegistry::instance().names())
        interfaces.append(interfaceJson(InterfaceRegistry::instance().get(name), false));
    QJsonArray units;
    for (const QString& unit : TypeRegistry::instance().units())
        units.append(QJsonObject{{"unit", unit}, {"types", int(TypeRegistry::instance().unitTypes(unit).size())}});
    return {{"interfaces", interfaces}, {"units", units}};
}

void declare(CommandLine& line)
{
    line.addOption({QStringLiteral("interface")}, QStringLiteral("One interface with its operations in order."),
                   QStringLiteral("NAME"));
    // The option takes the namespace path and the type name comes as the positional argument, so
    // run has to check that the two are given together.
    line.addOption(
        {QStringLiteral("type")},
        QStringLiteral("The classes each unit registered for schema type NAME (the positional argument) in the "
                       "data-contract namespace PATH, e.g. Dominio.ObjetosDeValor.Embarcador.Carga Anexo."),
        QStringLiteral("PATH"));
    line.addPositional(QStringLiteral("[NAME]"), QStringLiteral("schema type name, with --type"));
}

int run(CommandLine& line)
{
    QTextStream& out = line.out();
    const QStringList names = line.positionalArguments();
    const bool byType = line.isSet(QStringLiteral("type"));
    const bool byInterface = line.isSet(QStringLiteral("interface"));
    // The first test ties --type to exactly one NAME: --type alone gives true != false and a bare
    // NAME gives false != true, both refused. Two names without --type give false != false and
    // pass it, which is why the size is tested again. The last part refuses --type together with
    // --interface.
    if (byType != (names.size() == 1) || names.size() > 1 || (byType && byInterface))
        return line.usageError(QStringLiteral("give --interface NAME, or --type PATH NAME, or neither"));
    try {
        // Constructing the library is what fills the registries, so it comes before any lookup. It
        // stays in scope until the result is printed, because the pointers used below refer to
        // registry entries. A failed load that throws is reported by the catch below.
        plugin::PluginLibrary library;
        QJsonObject result;
        if (byInterface) {
            const QString name = line.value(QStringLiteral("interface"));
            // The name comes from the user, so find is used and its null answer becomes an error,
            // while summaryJson passes get names that the registry itself listed.
            const InterfaceInfo* info = InterfaceRegistry::instance().find(name);
            if (!info)
                throw RegistryError(
                    QStringLiteral("no SOAP interface %1 is registered").arg(line.echoed(name)).toStdString());
            result = interfaceJson(*info, true);
        } else if (byType) {
            const QString ns = dataContractNamespace(line.value(QStringLiteral("type")));
            // Several units can register a class for the same schema type, so the search goes
            // through all of them and collects each match instead of stopping at the first.
            // Namespace and name are compared exactly, including case.
            QJsonArray classes;
            for (const QString& unit : TypeRegistry::instance().units())
                for (const TypeInfo* t : TypeRegistry::instance().unitTypes(unit))
                    if (t->ns == ns && t->schemaName == names.front())
                        classes.append(typeJson(*t));
            if (classes.isEmpty())
                throw RegistryError(
                    ("no SOAP type " + line.echoed(names.front()) + " is registered in " + line.echoed(ns))
                        .toStdString());
            result = {{"namespace", ns}, {"name", names.front()}, {"classes", classes}};
        } else {
            result = summaryJson();
        }
        // The JSON is written once the whole result is built, so a lookup that fails leaves
        // nothing half printed on the output.
        out << QJsonDocument(result).toJson(QJsonDocument::Indented);
        return 0;
    } catch (const std::exception& e) {
        return line.failure(QString::fromUtf8(e.what()));
    }
}

}  // namespace

const Command kSoapRegistryCommand{"soap-registry", "print the plug-in's SOAP registrations as JSON", declare, run};

}  // namespace tavro::host::cli
