// Reads the subset of XML Schema and WSDL 1.1 that the services publish. Every
// element the reader does not know is refused, so a schema that needs more
// fails the build instead of producing a contract that serialises wrongly.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

#include "schema_model.h"

namespace soapgen {

namespace {

// Constructs are matched by namespace URI, so documents may bind these to whatever prefixes they
// like.
const QString kXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
const QString kWsdl = QStringLiteral("http://schemas.xmlsoap.org/wsdl/");
// The SOAP 1.1 binding namespace. A binding that holds an extension element from another
// namespace, such as the SOAP 1.2 one, ends in unknown().
const QString kWsdlSoap = QStringLiteral("http://schemas.xmlsoap.org/wsdl/soap/");

// Pull parser that fills the Model it is given. The contract between its methods is positional: a
// method that reads an element is entered with the parser on that element's start tag and returns
// with it on the matching end tag. Attributes must therefore be read before the first nextStart(),
// and each start tag must be drained exactly once, or the loop of an outer element ends too early
// or too late.
class Reader {
public:
    explicit Reader(Model& model) : model_(model) {}

    void readWsdl(const QString& path);

private:
    // Keeps the device next to the parser that reads from it, because setDevice() takes no
    // ownership. Members are destroyed in reverse order, so the parser goes before its file.
    struct File {
        QString path;
        QFile file;
        QXmlStreamReader xml;
    };

    // Reports the line the parser has reached, which is the end tag when a check runs after an
    // element's content has been read. Checks that run once parsing is over use a stored Where
    // instead.
    [[noreturn]] void fail(const File& f, const QString& message) const
    {
        throw SchemaError(
            (f.path + QLatin1Char(':') + QString::number(f.xml.lineNumber()) + QStringLiteral(": ") + message)
                .toStdString());
    }
    Where where(const File& f) const { return {f.path, f.xml.lineNumber()}; }

    void open(File& f, const QString& path)
    {
        f.path = path;
        f.file.setFileName(path);
        if (!f.file.open(QIODevice::ReadOnly))
            throw SchemaError((path + QStringLiteral(": cannot read: ") + f.file.errorString()).toStdString());
        f.xml.setDevice(&f.file);
    }

    // Turns a prefixed attribute value into a namespace and local name. With xs bound to the XML
    // Schema namespace, "xs:string" has its colon at 2 and gives that namespace and "string". A
    // value without a colon is looked up under the empty prefix, which is the default namespace.
    // Must be called while the element carrying the value is still open, since its own
    // declarations are dropped at its end tag.
    QualifiedName resolve(const File& f, const QString& prefixed) const
    {
        const qsizetype colon = prefixed.indexOf(QLatin1Char(':'));
        const QString prefix = colon < 0 ? QString() : prefixed.left(colon);
        const QString local = colon < 0 ? prefixed : prefixed.mid(colon + 1);
        return {lookupPrefix(f, prefix), local};
    }
    QString lookupPrefix(const File& f, const QString& prefix) const
    {
        // Searches from the innermost element outwards, so a redeclared prefix hides the outer
        // binding. An unprefixed name with no default namespace in scope also ends in the failure
        // below.
        for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it)
            if (it->contains(prefix))
                return it->value(prefix);
        fail(f, QStringLiteral("undeclared namespace prefix '%1'").arg(prefix));
    }

    // Starts an element: keeps its namespace declarations in scope.
    bool nextStart(File& f)
    {
        while (!f.xml.atEnd()) {
            const auto token = f.xml.readNext();
            if (token == QXmlStreamReader::StartElement) {
                // A scope is pushed even when the element declares nothing, so that the pop at
                // each end tag always matches one push.
                QHash<QString, QString> scope;
                for (const auto& d : f.xml.namespaceDeclarations())
                    scope.insert(d.prefix().toString(), d.namespaceUri().toString());
                scopes_.push_back(scope);
                return true;
            }
            // This is the end tag of the element whose children the caller is iterating, so false
            // means there are no more children. Text and comments fall through and are ignored.
            if (token == QXmlStreamReader::EndElement) {
                scopes_.pop_back();
                return false;
            }
        }
        // Malformed or truncated XML also ends the loop above. Without this check it would look to
        // callers like the normal end of an element.
        if (f.xml.hasError())
            fail(f, f.xml.errorString());
        return false;
    }
    // Consumes the rest of the current element by recursing into each child. For <a><b/></a>
    // entered on a, the inner call ends at the end tag of b and the outer loop then stops at the
    // end tag of a.
    void skipElement(File& f)
    {
        while (nextStart(f))
            skipElement(f);
    }
    bool is(const File& f, const QString& ns, const char* name) const
    {
        return f.xml.namespaceUri() == ns && f.xml.name() == QLatin1String(name);
    }
    QString attr(const File& f, const char* name) const
    {
        return f.xml.attributes().value(QLatin1String(name)).toString();
    }
    // An attribute that is present but empty counts as missing, so callers can rely on a non-empty
    // result.
    QString required(const File& f, const char* name) const
    {
        const QString v = attr(f, name);
        if (v.isEmpty())
            fail(f, QStringLiteral("<%1> needs a %2 attribute").arg(f.xml.name().toString(), QLatin1String(name)));
        return v;
    }
    [[noreturn]] void unknown(const File& f) const
    {
        fail(f, QStringLiteral("unsupported construct <%1>").arg(f.xml.qualifiedName().toString()));
    }

    void readSchema(File& f, const QString& baseDir);
    void readComplexType(File& f, const QString& tns, const QString& name);
    void readSimpleType(File& f, const QString& tns, const QString& name);
    ElementDecl readElement(File& f, bool topLevel);
    void importSchema(File& f, const QString& baseDir);
    void addType(File& f, SchemaType type);

    // Held by reference, so the model must outlive the reader.
    Model& model_;
    // One entry per open element of the file being read, innermost last. importSchema() swaps the
    // stack out while it reads another file.
    std::vector<QHash<QString, QString>> scopes_;
    QSet<QString> readFiles_;
};

// Called after the type's content has been read, so a duplicate is reported at its end tag. Types
// and the anonymous types of elements share this one check.
void Reader::addType(File& f, SchemaType type)
{
    if (model_.findType(type.name))
        fail(f, QStringLiteral("duplicate type %1 in %2").arg(type.name.name, type.name.ns));
    model_.types.push_back(std::move(type));
}

ElementDecl Reader::readElement(File& f, bool topLevel)
{
    ElementDecl e;
    e.where = where(f);
    e.name = required(f, "name");
    const QString type = attr(f, "type");
    if (type.isEmpty())
        fail(f, QStringLiteral("element %1 needs a named type").arg(e.name));
    e.type = resolve(f, type);
    e.nillable = attr(f, "nillable") == QLatin1String("true");
    // Occurrence limits apply to members of a sequence, so a top-level declaration keeps both
    // flags false.
    if (!topLevel) {
        e.optional = attr(f, "minOccurs") == QLatin1String("0");
        e.repeated = attr(f, "maxOccurs") == QLatin1String("unbounded");
    }
    while (nextStart(f)) {
        if (is(f, kXsd, "annotation"))
            skipElement(f);
        else
            unknown(f);
    }
    return e;
}

void Reader::readComplexType(File& f, const QString& tns, const QString& name)
{
    // The position is taken here because the parser's line number moves on with the first
    // nextStart() below.
    SchemaType type{{tns, name}, SchemaKind::Complex, {}, {}, where(f)};
    while (nextStart(f)) {
        if (is(f, kXsd, "annotation")) {
            skipElement(f);
        } else if (is(f, kXsd, "sequence")) {
            // Members are kept in document order. An empty sequence is accepted and leaves a type
            // without members.
            while (nextStart(f)) {
                if (!is(f, kXsd, "element"))
                    unknown(f);
                type.sequence.push_back(readElement(f, false));
            }
        } else {
            unknown(f);
        }
    }
    addType(f, std::move(type));
}

void Reader::readSimpleType(File& f, const QString& tns, const QString& name)
{
    SchemaType type{{tns, name}, SchemaKind::Enumeration, {}, {}, where(f)};
    bool restricted = false;
    while (nextStart(f)) {
        if (is(f, kXsd, "annotation")) {
            skipElement(f);
            continue;
        }
        if (!is(f, kXsd, "restriction"))
            unknown(f);
        restricted = true;
        const QualifiedName base = resolve(f, required(f, "base"));
        // The base decides the kind: base64Binary makes a byte stream, string stays an
        // enumeration, and anything else is refused. QualifiedName defines only operator==, so the
        // != below depends on C++20 deriving it.
        if (base == QualifiedName{kXsd, QStringLiteral("base64Binary")})
            type.kind = SchemaKind::ByteStream;
        else if (base != QualifiedName{kXsd, QStringLiteral("string")})
            fail(f, QStringLiteral("simple type %1 restricts %2; only string enumerations and base64Binary are "
                                   "supported")
                        .arg(name, base.name));
        while (nextStart(f)) {
            if (!is(f, kXsd, "enumeration"))
                unknown(f);
            type.values << required(f, "value");
            // Moves past the enumeration's own end tag; otherwise the loop would take that tag for
            // the end of the restriction.
            skipElement(f);
        }
    }
    if (!restricted)
        fail(f, QStringLiteral("simple type %1 has no restriction").arg(name));
    // A byte stream needs no values, so only a string restriction without any is refused.
    if (type.kind == SchemaKind::Enumeration && type.values.isEmpty())
        fail(f, QStringLiteral("simple type %1 has no enumeration values").arg(name));
    addType(f, std::move(type));
}

void Reader::importSchema(File& f, const QString& baseDir)
{
    const QString location = attr(f, "schemaLocation");
    // The location had to be read first, since advancing the parser discards the attributes of the
    // import element.
    skipElement(f);
    if (location.isEmpty())
        return;  // a namespace the service declares inline
    // Relative to the importing file's directory: "../common/types.xsd" imported from /srv/wsdl
    // becomes /srv/common/types.xsd. Cleaning the path lets different spellings of it match in
    // readFiles_.
    const QString path = QDir::cleanPath(QDir(baseDir).filePath(location));
    if (readFiles_.contains(path))
        return;
    // Recorded before the file is parsed, so schemas that import each other do not recurse forever
    // and a schema imported twice does not raise duplicate type errors.
    readFiles_.insert(path);
    File imported;
    open(imported, path);
    // Prefixes belong to the file that declares them. The imported file starts with an empty stack
    // so it cannot resolve names through the importer's declarations, and the importer's stack is
    // put back afterwards.
    const auto saved = std::move(scopes_);
    scopes_.clear();
    while (nextStart(imported)) {
        if (!is(imported, kXsd, "schema"))
            fail(imported, QStringLiteral("expected <xs:schema>"));
        readSchema(imported, QFileInfo(path).absolutePath());
    }
    scopes_ = saved;
}

void Reader::readSchema(File& f, const QString& baseDir)
{
    const QString tns = attr(f, "targetNamespace");
    while (nextStart(f)) {
        if (is(f, kXsd, "import")) {
            importSchema(f, baseDir);
        } else if (is(f, kXsd, "annotation")) {
            skipElement(f);
        } else if (is(f, kXsd, "complexType")) {
            readComplexType(f, tns, required(f, "name"));
        } else if (is(f, kXsd, "simpleType")) {
            readSimpleType(f, tns, required(f, "name"));
        } else if (is(f, kXsd, "element")) {
            // Operation wrappers are anonymous complex types of their element.
            const QString name = required(f, "name");
            if (attr(f, "type").isEmpty()) {
                // Taken before nextStart() so that errors point at the element rather than at the
                // complexType inside it.
                const Where w = where(f);
                if (!nextStart(f) || !is(f, kXsd, "complexType"))
                    fail(f, QStringLiteral("element %1 needs a type").arg(name));
                // The anonymous type is registered under the element's own name and namespace. A
                // type already declared with that name therefore makes addType() fail.
                readComplexType(f, tns, name);
                // addType() has just appended the wrapper type, so back() is that type.
                model_.types.back().where = w;
                // readComplexType() stopped at the end of the complexType; this carries on to the
                // end tag of the enclosing element.
                skipElement(f);
                ElementDecl e{name, {tns, name}, false, false, false, w};
                model_.globalElements.push_back(e);
                model_.globalElementNs.push_back(tns);
                continue;
            }
            ElementDecl e = readElement(f, true);
            if (model_.findElement({tns, e.name}))
                fail(f, QStringLiteral("duplicate element %1 in %2").arg(e.name, tns));
            model_.globalElements.push_back(e);
            model_.globalElementNs.push_back(tns);
        } else {
            unknown(f);
        }
    }
}

// Reads the whole service in one pass and checks references only at the end, so types, elements
// and messages may be used before they are declared. Bindings are the exception: they look up
// operations at once, so the port type has to precede them.
void Reader::readWsdl(const QString& path)
{
    File f;
    open(f, path);
    readFiles_.insert(QDir::cleanPath(path));
    const QString baseDir = QFileInfo(path).absolutePath();
    Service& s = model_.service;
    // The declaration's encoding is the service's (ISO-8859-1 for the insurer).
    if (f.xml.readNext() == QXmlStreamReader::StartDocument)
        s.encoding = f.xml.documentEncoding().toString();
    if (!nextStart(f) || !is(f, kWsdl, "definitions"))
        fail(f, QStringLiteral("expected <wsdl:definitions>"));
    if (s.encoding.isEmpty())
        s.encoding = QStringLiteral("utf-8");
    s.targetNamespace = required(f, "targetNamespace");
    while (nextStart(f)) {
        if (is(f, kWsdl, "types")) {
            while (nextStart(f)) {
                if (!is(f, kXsd, "schema"))
                    unknown(f);
                readSchema(f, baseDir);
            }
        } else if (is(f, kWsdl, "message")) {
            // Indexing creates the entry even if no part follows, so a message without parts still
            // counts as declared in the check at the end.
            std::vector<Part>& parts = s.messages[required(f, "name")];
            while (nextStart(f)) {
                if (!is(f, kWsdl, "part"))
                    unknown(f);
                Part p{required(f, "name"), {}, {}};
                // Exactly one of element and type gets filled, and the final check relies on this
                // to tell which kind of reference the part holds.
                if (!attr(f, "element").isEmpty())
                    p.element = resolve(f, attr(f, "element"));
                else
                    p.type = resolve(f, required(f, "type"));
                parts.push_back(p);
                skipElement(f);
            }
        } else if (is(f, kWsdl, "portType")) {
            if (!s.portType.isEmpty())
                fail(f, QStringLiteral("one port type per service file"));
            s.portType = required(f, "name");
            while (nextStart(f)) {
                if (!is(f, kWsdl, "operation"))
                    unknown(f);
                Operation op{required(f, "name"), {}, {}, {}, where(f)};
                // Bindings find operations by name alone, so overloads that share a name cannot be
                // told apart and are refused.
                for (const Operation& other : s.operations)
                    if (other.name == op.name)
                        fail(f, QStringLiteral("duplicate operation %1").arg(op.name));
                while (nextStart(f)) {
                    // The prefix must be declared, but just the local name is kept, because
                    // messages are stored under their unqualified names.
                    const QString message = resolve(f, required(f, "message")).name;
                    if (is(f, kWsdl, "input"))
                        op.inputMessage = message;
                    else if (is(f, kWsdl, "output"))
                        op.outputMessage = message;
                    else
                        unknown(f);
                    skipElement(f);
                }
                s.operations.push_back(op);
            }
        } else if (is(f, kWsdl, "binding")) {
            while (nextStart(f)) {
                if (is(f, kWsdlSoap, "binding")) {
                    s.document = attr(f, "style") == QLatin1String("document");
                    skipElement(f);
                } else if (is(f, kWsdl, "operation")) {
                    const QString name = required(f, "name");
                    while (nextStart(f)) {
                        if (is(f, kWsdlSoap, "operation")) {
                            // The style is kept per service, so a single operation marked as
                            // document switches the whole service to it.
                            if (attr(f, "style") == QLatin1String("document"))
                                s.document = true;
                            bool found = false;
                            for (Operation& op : s.operations)
                                if (op.name == name) {
                                    op.soapAction = attr(f, "soapAction");
                                    found = true;
                                }
                            if (!found)
                                fail(f, QStringLiteral("binding names unknown operation %1").arg(name));
                        }
                        // Runs for every child of the binding's operation. Those other than the
                        // SOAP operation, such as input and output, are passed over without being
                        // examined.
                        skipElement(f);
                    }
                } else {
                    unknown(f);
                }
            }
        } else if (is(f, kWsdl, "service") || is(f, kWsdl, "documentation")) {
            skipElement(f);
        } else {
            unknown(f);
        }
    }
    if (s.portType.isEmpty())
        fail(f, QStringLiteral("no port type"));
    // Every reference must land on something declared.
    const QString xsd = kXsd;
    // Names in the XML Schema namespace pass without a lookup, because the model holds only types
    // declared by the service's own schemas.
    auto known = [&](const QualifiedName& t) { return t.ns == xsd || model_.findType(t); };
    for (const SchemaType& t : model_.types)
        for (const ElementDecl& e : t.sequence)
            if (!known(e.type))
                throw SchemaError((e.where.text() + QStringLiteral(": unknown type %1 in %2 (member %3 of %4)")
                                                        .arg(e.type.name, e.type.ns, e.name, t.name.name))
                                      .toStdString());
    for (const ElementDecl& e : model_.globalElements)
        if (!known(e.type))
            throw SchemaError(
                (e.where.text() + QStringLiteral(": unknown type %1 in %2").arg(e.type.name, e.type.ns)).toStdString());
    for (const Operation& op : s.operations)
        for (const QString& m : {op.inputMessage, op.outputMessage}) {
            if (!s.messages.count(m))
                throw SchemaError(
                    (op.where.text() + QStringLiteral(": operation %1 names unknown message %2").arg(op.name, m))
                        .toStdString());
            for (const Part& p : s.messages.at(m))
                if (!p.element.name.isEmpty() ? !model_.findElement(p.element) : !known(p.type))
                    throw SchemaError(
                        (op.where.text() +
                         QStringLiteral(": message %1 refers to unknown %2").arg(m, p.element.name + p.type.name))
                            .toStdString());
        }
}

}  // namespace

// Linear search by namespace and name. The result points into the types vector, so it is
// invalidated when a type is added or the model goes away; null means not found.
const SchemaType* Model::findType(const QualifiedName& name) const
{
    for (const SchemaType& t : types)
        if (t.name == name)
            return &t;
    return nullptr;
}

const ElementDecl* Model::findElement(const QualifiedName& name) const
{
    // An ElementDecl carries no namespace of its own, so it is read from globalElementNs at the
    // same index. The two vectors must always be appended to together.
    for (size_t i = 0; i < globalElements.size(); ++i)
        if (globalElements[i].name == name.name && globalElementNs[i] == name.ns)
            return &globalElements[i];
    return nullptr;
}

Model readService(const QString& wsdlPath)
{
    Model model;
    // The temporary reader is gone before the model is returned. If reading throws a SchemaError,
    // the partly filled model is discarded with it.
    Reader(model).readWsdl(wsdlPath);
    return model;
}

}  // namespace soapgen
