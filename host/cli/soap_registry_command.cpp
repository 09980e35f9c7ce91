// tavro-host soap-registry: loads the plug-in and prints, as JSON, what it
// registered with the SOAP type and interface registries.
#include <QCommandLineParser>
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

QJsonObject parameterJson(const ParameterInfo& p)
{
    return {{"name", p.name},
            {"type", p.typeName},
            {"namespace", p.typeNamespace},
            {"annotations", QJsonArray::fromStringList(p.annotations)},
            {"flags", p.flags}};
}

QJsonObject interfaceJson(const InterfaceInfo& i, bool withOperations)
{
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

}  // namespace

int runSoapRegistry(const QStringList& args, QTextStream& out, QTextStream& err)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Loads the plug-in and prints its SOAP registrations as JSON."));
    parser.addHelpOption();
    const QCommandLineOption interfaceOption(QStringLiteral("interface"),
                                             QStringLiteral("One interface with its operations in order."),
                                             QStringLiteral("NAME"));
    const QCommandLineOption typeOption(
        QStringLiteral("type"),
        QStringLiteral("The classes each unit registered for schema type NAME (the positional argument) in the "
                       "data-contract namespace PATH, e.g. Dominio.ObjetosDeValor.Embarcador.Carga Anexo."),
        QStringLiteral("PATH"));
    parser.addOptions({interfaceOption, typeOption});
    parser.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("schema type name, with --type"));
    if (!parser.parse(QStringList{QStringLiteral("soap-registry")} + args)) {
        err << "tavro-host soap-registry: " << parser.errorText() << "\n";
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return 0;
    }
    const QStringList names = parser.positionalArguments();
    if (parser.isSet(typeOption) != (names.size() == 1) || names.size() > 1 ||
        (parser.isSet(typeOption) && parser.isSet(interfaceOption))) {
        err << "tavro-host soap-registry: give --interface NAME, or --type PATH NAME, or neither\n";
        return 2;
    }
    try {
        plugin::PluginLibrary library;
        QJsonObject result;
        if (parser.isSet(interfaceOption)) {
            result = interfaceJson(InterfaceRegistry::instance().get(parser.value(interfaceOption)), true);
        } else if (parser.isSet(typeOption)) {
            const QString ns = dataContractNamespace(parser.value(typeOption));
            QJsonArray classes;
            for (const QString& unit : TypeRegistry::instance().units())
                for (const TypeInfo* t : TypeRegistry::instance().unitTypes(unit))
                    if (t->ns == ns && t->schemaName == names.front())
                        classes.append(typeJson(*t));
            if (classes.isEmpty())
                throw RegistryError(("no SOAP type " + names.front() + " is registered in " + ns).toStdString());
            result = {{"namespace", ns}, {"name", names.front()}, {"classes", classes}};
        } else {
            result = summaryJson();
        }
        out << QJsonDocument(result).toJson(QJsonDocument::Indented);
        return 0;
    } catch (const std::exception& e) {
        err << "tavro-host soap-registry: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace tavro::host::cli
