// soap_contract_gen UNIT SERVICE.wsdl OUT.h OUT.cpp
//
// Generates a unit's data-contract classes and its registration from a
// service's WSDL and the schema files it imports. Every complex type becomes a
// type class and, where the schema declares an element for it, an element class
// deriving from it; names are unique within the unit (the first claim keeps the
// name, later ones get the smallest free number from 2); the schema name always
// travels as the external name.
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>
#include <cstdio>

#include "schema_model.h"

using namespace soapgen;

namespace {

const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");

enum class MemberKind { Text, Int32, Int64, Boolean, Decimal, DateTime, Double, Variant, Bytes, Enum, Object, Array };

struct ArrayItem {
    MemberKind kind = MemberKind::Text;
    QString itemName;   // element name of each item
    QString itemNs;     // namespace of the items (the array type's)
    QString className;  // object items: the item's type class; enums: the enum
};

class Generator {
public:
    Generator(QString unit, const Model& model) : unit_(std::move(unit)), model_(model) { assignNames(); }

    QString header() const;
    QString source() const;

private:
    bool isWrapper(const SchemaType& t) const { return t.name.ns == model_.service.targetNamespace; }
    bool isArray(const SchemaType& t) const
    {
        return t.kind == SchemaKind::Complex && t.name.name.startsWith(QLatin1String("ArrayOf")) &&
               t.sequence.size() == 1 && t.sequence[0].repeated;
    }
    bool isClass(const SchemaType& t) const { return t.kind == SchemaKind::Complex && !isArray(t) && !isWrapper(t); }
    const ElementDecl* elementOf(const SchemaType& t) const { return model_.findElement(t.name); }

    MemberKind kindOf(const QualifiedName& type) const;
    QString cppType(const QualifiedName& type) const;
    ArrayItem arrayItem(const SchemaType& array) const;
    QString qualified(const QString& cls) const
    {
        return QStringLiteral("::tavro::soap_contracts::") + unit_ + QStringLiteral("::") + cls;
    }
    static int flagsOf(MemberKind kind, bool optional);

    void assignNames();
    QString claim(const QString& name);

    void writeClass(QTextStream& h, const SchemaType& t) const;
    void writeMemberCode(QTextStream& c, const SchemaType& t) const;
    void writeRegistration(QTextStream& c) const;
    void writeInterface(QTextStream& c) const;

    QString unit_;
    const Model& model_;
    QSet<QString> taken_;
    std::map<QualifiedName, QString> typeClass_;     // complex, enum, array, byte stream -> C++ name
    std::map<QualifiedName, QString> elementClass_;  // complex type -> element class name
};

QString Generator::claim(const QString& name)
{
    QString chosen = name;
    for (int n = 2; taken_.contains(chosen); ++n)
        chosen = name + QString::number(n);
    taken_.insert(chosen);
    return chosen;
}

void Generator::assignNames()
{
    // Element classes claim first, so an element keeps its schema name and its
    // type class becomes Name2.
    for (const SchemaType& t : model_.types)
        if (isClass(t) && elementOf(t))
            elementClass_[t.name] = claim(t.name.name);
    for (const SchemaType& t : model_.types)
        if (!isWrapper(t))
            typeClass_[t.name] = claim(t.name.name);
}

MemberKind Generator::kindOf(const QualifiedName& type) const
{
    if (type.ns == kXsd) {
        static const std::map<QString, MemberKind> scalars = {
            {QStringLiteral("string"), MemberKind::Text},       {QStringLiteral("int"), MemberKind::Int32},
            {QStringLiteral("long"), MemberKind::Int64},        {QStringLiteral("boolean"), MemberKind::Boolean},
            {QStringLiteral("decimal"), MemberKind::Decimal},   {QStringLiteral("dateTime"), MemberKind::DateTime},
            {QStringLiteral("double"), MemberKind::Double},     {QStringLiteral("anyType"), MemberKind::Variant},
            {QStringLiteral("base64Binary"), MemberKind::Bytes}};
        const auto it = scalars.find(type.name);
        if (it == scalars.end())
            throw SchemaError(("unsupported XML Schema type xs:" + type.name).toStdString());
        return it->second;
    }
    const SchemaType* t = model_.findType(type);
    if (t->kind == SchemaKind::Enumeration)
        return MemberKind::Enum;
    if (t->kind == SchemaKind::ByteStream)
        return MemberKind::Bytes;
    return isArray(*t) ? MemberKind::Array : MemberKind::Object;
}

ArrayItem Generator::arrayItem(const SchemaType& array) const
{
    const ElementDecl& e = array.sequence[0];
    ArrayItem item{kindOf(e.type), e.name, array.name.ns, {}};
    if (item.kind == MemberKind::Object || item.kind == MemberKind::Enum)
        item.className = typeClass_.at(e.type);
    if (item.kind == MemberKind::Array)
        throw SchemaError((e.where.text() + QStringLiteral(": arrays of arrays are not supported")).toStdString());
    return item;
}

QString scalarCpp(MemberKind kind)
{
    switch (kind) {
    case MemberKind::Text:
        return QStringLiteral("QString");
    case MemberKind::Int32:
        return QStringLiteral("qint32");
    case MemberKind::Int64:
        return QStringLiteral("qint64");
    case MemberKind::Boolean:
        return QStringLiteral("bool");
    case MemberKind::Double:
        return QStringLiteral("double");
    case MemberKind::Variant:
        return QStringLiteral("QVariant");
    case MemberKind::Bytes:
        return QStringLiteral("QByteArray");
    case MemberKind::Decimal:
        return QStringLiteral("std::unique_ptr<::tavro::soap::XsDecimal>");
    case MemberKind::DateTime:
        return QStringLiteral("std::unique_ptr<::tavro::soap::XsDateTime>");
    default:
        return {};
    }
}

QString Generator::cppType(const QualifiedName& type) const
{
    const MemberKind kind = kindOf(type);
    switch (kind) {
    case MemberKind::Enum:
        return qualified(typeClass_.at(type));
    case MemberKind::Object:
        return QStringLiteral("std::unique_ptr<") + qualified(typeClass_.at(type)) + u'>';
    case MemberKind::Array: {
        const ArrayItem item = arrayItem(*model_.findType(type));
        if (item.kind == MemberKind::Object)
            return QStringLiteral("std::vector<std::unique_ptr<") + qualified(item.className) + QStringLiteral(">>");
        if (item.kind == MemberKind::Enum)
            return QStringLiteral("std::vector<") + qualified(item.className) + u'>';
        if (item.kind == MemberKind::Decimal || item.kind == MemberKind::DateTime)
            throw SchemaError("arrays of decimals or date-times are not supported");
        return QStringLiteral("std::vector<") + scalarCpp(item.kind) + u'>';
    }
    default:
        return scalarCpp(kind);
    }
}

int Generator::flagsOf(MemberKind kind, bool optional)
{
    const bool nillableKind = kind == MemberKind::Text || kind == MemberKind::Object || kind == MemberKind::Array;
    if (optional)
        return nillableKind ? 5 : 1;
    return kind == MemberKind::DateTime ? 0 : 4;
}

// T of "std::unique_ptr<T>".
QString pointee(const QString& uniquePtr)
{
    const qsizetype open = uniquePtr.indexOf(u'<');
    return uniquePtr.mid(open + 1, uniquePtr.size() - open - 2);
}

bool movedIn(MemberKind kind)
{
    return kind == MemberKind::Object || kind == MemberKind::Array || kind == MemberKind::Decimal ||
           kind == MemberKind::DateTime;
}

QString literal(const QString& text)
{
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return QStringLiteral("QStringLiteral(\"") + escaped + QStringLiteral("\")");
}

QString enumerator(const QString& value)
{
    static const QSet<QString> keywords = {QStringLiteral("default"), QStringLiteral("delete"), QStringLiteral("new"),
                                           QStringLiteral("class"),   QStringLiteral("int"),    QStringLiteral("true"),
                                           QStringLiteral("false"),   QStringLiteral("this"),   QStringLiteral("void"),
                                           QStringLiteral("return")};
    QString id;
    for (QChar c : value)
        id += c.isLetterOrNumber() ? c : u'_';
    if (id.isEmpty() || id[0].isDigit() || keywords.contains(id))
        id.prepend(u'v');
    return id;
}

void Generator::writeClass(QTextStream& h, const SchemaType& t) const
{
    const QString cls = typeClass_.at(t.name);
    h << "// " << t.name.name << " in " << t.name.ns << "\n";
    h << "class " << cls << " : public ::tavro::soap::Remotable {\npublic:\n";
    h << "    " << cls << "();\n    ~" << cls << "() override;\n";
    h << "    " << cls << "(const " << cls << "&) = delete;\n";
    h << "    " << cls << "& operator=(const " << cls << "&) = delete;\n";
    h << "    void writeMembers(::tavro::soap::ContractWriter& writer) const override;\n\n";
    for (const ElementDecl& e : t.sequence) {
        const QString type = cppType(e.type);
        const MemberKind kind = kindOf(e.type);
        if (kind == MemberKind::Object || kind == MemberKind::Decimal || kind == MemberKind::DateTime)
            h << "    const " << pointee(type) << "* " << e.name << "() const { return F" << e.name << ".get(); }\n";
        else
            h << "    const " << type << "& " << e.name << "() const { return F" << e.name << "; }\n";
        h << "    void Set" << e.name << "(" << (movedIn(kind) ? type : QStringLiteral("const ") + type + u'&')
          << " value);\n";
        if (e.optional)
            h << "    bool Is" << e.name << "Stored() const { return F" << e.name << "_Specified; }\n";
    }
    h << "\nprivate:\n";
    for (const ElementDecl& e : t.sequence) {
        const MemberKind kind = kindOf(e.type);
        const QString init = kind == MemberKind::Boolean ? QStringLiteral(" = false")
                             : (kind == MemberKind::Int32 || kind == MemberKind::Int64 || kind == MemberKind::Double ||
                                kind == MemberKind::Enum)
                                 ? QStringLiteral("{}")
                                 : QString();
        h << "    " << cppType(e.type) << " F" << e.name << init << ";\n";
        if (e.optional)
            h << "    bool F" << e.name << "_Specified = false;\n";
    }
    h << "};\n\n";
}

QString writerCall(MemberKind kind)
{
    switch (kind) {
    case MemberKind::Text:
        return QStringLiteral("text");
    case MemberKind::Int32:
    case MemberKind::Int64:
        return QStringLiteral("integer");
    case MemberKind::Boolean:
        return QStringLiteral("boolean");
    case MemberKind::Double:
        return QStringLiteral("number");
    case MemberKind::Variant:
        return QStringLiteral("variant");
    case MemberKind::Bytes:
        return QStringLiteral("bytes");
    case MemberKind::Decimal:
        return QStringLiteral("decimal");
    case MemberKind::DateTime:
        return QStringLiteral("dateTime");
    default:
        return {};
    }
}

void Generator::writeMemberCode(QTextStream& c, const SchemaType& t) const
{
    const QString cls = typeClass_.at(t.name);
    c << cls << "::" << cls << "() = default;\n" << cls << "::~" << cls << "() = default;\n\n";
    for (const ElementDecl& e : t.sequence) {
        const MemberKind kind = kindOf(e.type);
        const QString type = cppType(e.type);
        c << "void " << cls << "::Set" << e.name << "("
          << (movedIn(kind) ? type : QStringLiteral("const ") + type + u'&') << " value)\n{\n";
        c << "    F" << e.name << " = "
          << (movedIn(kind) ? QStringLiteral("std::move(value)") : QStringLiteral("value")) << ";\n";
        if (e.optional)
            c << "    F" << e.name << "_Specified = true;\n";
        c << "}\n\n";
    }
    c << "void " << cls << "::writeMembers(::tavro::soap::ContractWriter& writer) const\n{\n";
    if (t.sequence.empty())
        c << "    (void)writer;\n";
    for (const ElementDecl& e : t.sequence) {
        const MemberKind kind = kindOf(e.type);
        const bool nillable = flagsOf(kind, e.optional) & 4;
        const QString tag = QStringLiteral("{") + literal(e.name) + QStringLiteral(", ") + literal(t.name.ns) +
                            (nillable ? QStringLiteral(", true}") : QStringLiteral(", false}"));
        const QString indent = e.optional ? QStringLiteral("        ") : QStringLiteral("    ");
        if (e.optional)
            c << "    if (F" << e.name << "_Specified)\n";
        c << indent;
        switch (kind) {
        case MemberKind::Enum:
            c << "writer.text(" << tag << ", schemaValue(F" << e.name << "));\n";
            break;
        case MemberKind::Object:
            c << "writer.object(" << tag << ", F" << e.name << ".get());\n";
            break;
        case MemberKind::Decimal:
        case MemberKind::DateTime:
            c << "writer." << writerCall(kind) << "(" << tag << ", F" << e.name << ".get());\n";
            break;
        case MemberKind::Array: {
            const ArrayItem item = arrayItem(*model_.findType(e.type));
            const QString itemTag =
                QStringLiteral("{") + literal(item.itemName) + QStringLiteral(", ") + literal(item.itemNs) + u'}';
            if (item.kind == MemberKind::Enum) {
                c << "{\n" << indent << "    std::vector<QString> values;\n";
                c << indent << "    for (auto v : F" << e.name << ")\n";
                c << indent << "        values.push_back(schemaValue(v));\n";
                c << indent << "    writer.items(" << tag << ", " << itemTag << ", values);\n" << indent << "}\n";
            } else {
                c << "writer.items(" << tag << ", " << itemTag << ", F" << e.name << ");\n";
            }
            break;
        }
        default:
            c << "writer." << writerCall(kind) << "(" << tag << ", F" << e.name << ");\n";
        }
    }
    c << "}\n\n";
}

QString Generator::header() const
{
    QString text;
    QTextStream h(&text);
    h << "#pragma once\n// Generated by soap_contract_gen from the unit's WSDL; do not edit.\n";
    h << "#include <QByteArray>\n#include <QString>\n#include <QVariant>\n#include <memory>\n#include <vector>\n\n";
    h << "#include \"platform/soap/remotable.h\"\n\n";
    h << "namespace tavro::soap_contracts::" << unit_ << " {\n\n";
    h << "// Registers the unit's types and its service interface; Unregister forgets them.\n";
    h << "void Register();\nvoid Unregister();\n\n";
    for (const SchemaType& t : model_.types) {
        if (t.kind != SchemaKind::Enumeration || isWrapper(t))
            continue;
        h << "enum class " << typeClass_.at(t.name) << " {";
        for (int i = 0; i < t.values.size(); ++i)
            h << (i ? ", " : " ") << enumerator(t.values[i]);
        h << " };\nQString schemaValue(" << typeClass_.at(t.name) << " value);\n\n";
    }
    for (const SchemaType& t : model_.types)
        if (isClass(t))
            h << "class " << typeClass_.at(t.name) << ";\n";
    h << "\n";
    for (const SchemaType& t : model_.types)
        if (isArray(t) && !isWrapper(t))
            h << "using " << typeClass_.at(t.name) << " = " << cppType(t.name) << ";\n";
    h << "\n";
    for (const SchemaType& t : model_.types)
        if (isClass(t))
            writeClass(h, t);
    for (const SchemaType& t : model_.types)
        if (isClass(t) && elementClass_.count(t.name))
            h << "class " << elementClass_.at(t.name) << " : public " << typeClass_.at(t.name) << " {};\n";
    h << "\n}  // namespace tavro::soap_contracts::" << unit_ << "\n";
    return text;
}

void Generator::writeRegistration(QTextStream& c) const
{
    const QString unit = literal(unit_);
    c << "void Register()\n{\n    using namespace ::tavro::soap;\n";
    c << "    [[maybe_unused]] TypeRegistry& types = TypeRegistry::instance();\n";
    for (const SchemaType& t : model_.types) {
        if (isWrapper(t))
            continue;
        const QString ns = literal(t.name.ns);
        const QString schemaName = literal(t.name.name);
        c << "    {\n        TypeInfo t;\n        t.unit = " << unit
          << ";\n        t.className = " << literal(typeClass_.at(t.name)) << ";\n        t.schemaName = " << schemaName
          << ";\n        t.ns = " << ns << ";\n";
        if (t.kind == SchemaKind::Enumeration) {
            c << "        t.kind = TypeKind::Enumeration;\n";
            for (const QString& v : t.values)
                c << "        t.enumValues << " << literal(v) << ";\n";
        } else if (t.kind == SchemaKind::ByteStream) {
            c << "        t.kind = TypeKind::ByteStream;\n";
        } else if (isArray(t)) {
            c << "        t.kind = TypeKind::Array;\n        t.itemType = " << literal(t.sequence[0].type.name)
              << ";\n";
        } else {
            for (const ElementDecl& e : t.sequence) {
                const MemberKind kind = kindOf(e.type);
                QString annotation;
                if (kind == MemberKind::Array)
                    annotation = QStringLiteral("[ArrayItemName=\"") + model_.findType(e.type)->sequence[0].name +
                                 QStringLiteral("\"]");
                c << "        t.members.push_back({" << literal(e.name) << ", " << literal(e.name) << ", "
                  << literal(e.type.name) << ", " << literal(annotation) << ", " << flagsOf(kind, e.optional)
                  << "});\n";
            }
            c << "        t.create = [] { return std::unique_ptr<Remotable>(new " << typeClass_.at(t.name) << "); };\n";
        }
        c << "        types.registerType(std::move(t));\n    }\n";
        if (isClass(t) && elementClass_.count(t.name)) {
            c << "    {\n        TypeInfo t = *types.find(" << unit << ", " << literal(typeClass_.at(t.name))
              << ");\n        t.className = " << literal(elementClass_.at(t.name))
              << ";\n        t.isElement = true;\n        t.baseClass = " << literal(typeClass_.at(t.name))
              << ";\n        t.create = [] { return std::unique_ptr<Remotable>(new " << elementClass_.at(t.name)
              << "); };\n        types.registerType(std::move(t));\n    }\n";
        }
    }
    writeInterface(c);
    c << "}\n\nvoid Unregister()\n{\n    ::tavro::soap::TypeRegistry::instance().unregisterUnit(" << unit
      << ");\n    ::tavro::soap::InterfaceRegistry::instance().unregisterUnit(" << unit << ");\n}\n\n";
}

void Generator::writeInterface(QTextStream& c) const
{
    const Service& s = model_.service;
    if (s.operations.empty())
        throw SchemaError(("service " + s.portType + " has no operations").toStdString());
    // One action pattern for the interface, checked against every operation.
    const Operation& first = s.operations.front();
    if (!first.soapAction.endsWith(first.name))
        throw SchemaError((first.where.text() +
                           QStringLiteral(": SOAP action %1 does not end in the operation name").arg(first.soapAction))
                              .toStdString());
    const QString pattern =
        first.soapAction.left(first.soapAction.size() - first.name.size()) + QStringLiteral("%operationName%");
    c << "    InterfaceInfo i;\n    i.unit = " << literal(unit_) << ";\n    i.name = " << literal(s.portType)
      << ";\n    i.targetNamespace = " << literal(s.targetNamespace) << ";\n    i.soapAction = " << literal(pattern)
      << ";\n    i.style = " << (s.document ? "InvocationStyle::Document" : "InvocationStyle::Rpc")
      << ";\n    i.literal = " << (s.document ? "true" : "false") << ";\n    i.encoding = " << literal(s.encoding)
      << ";\n";
    auto parameter = [&](const QString& name, const QualifiedName& type, bool result) {
        QStringList annotations;
        int flags = 0;
        if (s.document) {
            const MemberKind kind = kindOf(type);
            if (result) {
                annotations << QStringLiteral("[ReturnName=\"%1\"]").arg(name);
                flags = 5;
            } else if (kind == MemberKind::Text || kind == MemberKind::Object || kind == MemberKind::Array) {
                flags = 4;
            }
            if (type.ns != kXsd)
                annotations << QStringLiteral("[Namespace=\"%1\"]").arg(type.ns);
            if (kind == MemberKind::Array)
                annotations << QStringLiteral("[ArrayItemName=\"%1\"]").arg(model_.findType(type)->sequence[0].name);
        }
        c << "        {\n            ParameterInfo p{" << literal(name) << ", " << literal(type.name) << ", "
          << literal(type.ns) << ", {}, " << flags << "};\n";
        for (const QString& a : annotations)
            c << "            p.annotations << " << literal(a) << ";\n";
        c << "            " << (result ? "op.result = p;" : "op.parameters.push_back(p);") << "\n        }\n";
    };
    for (const Operation& op : s.operations) {
        if (op.soapAction != QString(pattern).replace(QStringLiteral("%operationName%"), op.name))
            throw SchemaError(
                (op.where.text() + QStringLiteral(": SOAP action %1 does not follow %2").arg(op.soapAction, pattern))
                    .toStdString());
        c << "    {\n        OperationInfo op;\n        op.name = " << literal(op.name) << ";\n";
        for (const Part& p : s.messages.at(op.inputMessage)) {
            if (s.document) {
                const SchemaType* wrapper = model_.findType(p.element);
                for (const ElementDecl& e : wrapper->sequence)
                    parameter(e.name, e.type, false);
            } else {
                parameter(p.name, p.type, false);
            }
        }
        for (const Part& p : s.messages.at(op.outputMessage)) {
            if (s.document) {
                const SchemaType* wrapper = model_.findType(p.element);
                if (!wrapper->sequence.empty())
                    parameter(wrapper->sequence[0].name, wrapper->sequence[0].type, true);
            } else {
                parameter(p.name, p.type, true);
            }
        }
        c << "        i.operations.push_back(std::move(op));\n    }\n";
    }
    c << "    InterfaceRegistry::instance().registerInterface(std::move(i));\n";
}

QString Generator::source() const
{
    QString text;
    QTextStream c(&text);
    c << "// Generated by soap_contract_gen from the unit's WSDL; do not edit.\n";
    c << "#include \"" << unit_ << ".h\"\n\n#include \"platform/soap/interface_registry.h\"\n";
    c << "#include \"platform/soap/type_registry.h\"\n\n";
    c << "namespace tavro::soap_contracts::" << unit_ << " {\n\n";
    for (const SchemaType& t : model_.types) {
        if (t.kind != SchemaKind::Enumeration || isWrapper(t))
            continue;
        const QString e = typeClass_.at(t.name);
        c << "QString schemaValue(" << e << " value)\n{\n    switch (value) {\n";
        for (const QString& v : t.values)
            c << "    case " << e << "::" << enumerator(v) << ": return " << literal(v) << ";\n";
        c << "    }\n    return {};\n}\n\n";
    }
    for (const SchemaType& t : model_.types)
        if (isClass(t))
            writeMemberCode(c, t);
    writeRegistration(c);
    c << "}  // namespace tavro::soap_contracts::" << unit_ << "\n";
    return text;
}

bool writeFile(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit()) {
        std::fprintf(stderr, "soap_contract_gen: %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: soap_contract_gen UNIT SERVICE.wsdl OUT.h OUT.cpp\n");
        return 2;
    }
    try {
        const Model model = readService(args[2]);
        const Generator gen(args[1], model);
        return writeFile(args[3], gen.header()) && writeFile(args[4], gen.source()) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
