/*
 * Serializes a tree of data contracts to XML. toXml opens the document and passes the root to
 * object, which calls the contract's writeMembers; that calls back into the writer for each
 * member, so nested contracts recurse. The scalar methods turn their value into text and end in
 * simple or nil. They all write to one borrowed stream, so elements appear in exactly the order of
 * the calls.
 */
#include "platform/soap/remotable.h"

#include "platform/soap/type_registry.h"

namespace tavro::soap {

void ContractWriter::nil(const MemberTag& tag)
{
    xml_.writeStartElement(tag.ns, tag.name);
    // The stream writer declares a prefix for this namespace itself when none is in scope yet.
    xml_.writeAttribute(kSchemaInstanceNamespace, QStringLiteral("nil"), QStringLiteral("true"));
    xml_.writeEndElement();
}

void ContractWriter::simple(const MemberTag& tag, const QString& text)
{
    xml_.writeTextElement(tag.ns, tag.name, text);
}

void ContractWriter::text(const MemberTag& tag, const QString& value)
{
    // Null and empty differ here: a null string becomes nil only if the tag allows it, otherwise
    // an empty element, and an empty but non-null string is always an empty element.
    if (value.isNull() && tag.nillable)
        nil(tag);
    else
        simple(tag, value);
}

void ContractWriter::integer(const MemberTag& tag, qint64 value)
{
    simple(tag, QString::number(value));
}

void ContractWriter::boolean(const MemberTag& tag, bool value)
{
    simple(tag, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void ContractWriter::number(const MemberTag& tag, double value)
{
    // Seventeen significant digits let any finite double be read back exactly; 0.1 is written as
    // 0.10000000000000001.
    simple(tag, QString::number(value, 'g', 17));
}

void ContractWriter::decimal(const MemberTag& tag, const XsDecimal* value)
{
    // A missing value is written as nil whatever tag.nillable says, unlike in text and bytes.
    if (value)
        simple(tag, value->text);
    else
        nil(tag);
}

void ContractWriter::dateTime(const MemberTag& tag, const XsDateTime* value)
{
    if (value)
        simple(tag, value->value.toString(Qt::ISODateWithMs));
    else
        nil(tag);
}

void ContractWriter::variant(const MemberTag& tag, const QVariant& value)
{
    if (value.isNull())
        nil(tag);
    else
        simple(tag, value.toString());
}

void ContractWriter::bytes(const MemberTag& tag, const QByteArray& value)
{
    // Base64 is pure ASCII, so the Latin-1 conversion loses nothing; the bytes 01 02 03 become
    // "AQID".
    if (value.isNull() && tag.nillable)
        nil(tag);
    else
        simple(tag, QString::fromLatin1(value.toBase64()));
}

void ContractWriter::object(const MemberTag& tag, const Remotable* value)
{
    if (!value) {
        nil(tag);
        return;
    }
    xml_.writeStartElement(tag.ns, tag.name);
    // The contract writes only its members and must close each element it opens, or the end tag
    // below would close the wrong one.
    value->writeMembers(*this);
    xml_.writeEndElement();
}

template <class T, class Write>
void ContractWriter::scalarItems(const MemberTag& tag, const MemberTag& item, const std::vector<T>& values, Write write)
{
    // The outer element is written even for an empty vector, so an empty array shows as an empty
    // element, not as nil.
    xml_.writeStartElement(tag.ns, tag.name);
    // For a vector of bool, v binds to a temporary bool rather than to a stored element, which the
    // const reference permits.
    for (const T& v : values)
        write(item, v);
    xml_.writeEndElement();
}

void ContractWriter::items(const MemberTag& tag, const MemberTag& item, const std::vector<QString>& values)
{
    scalarItems(tag, item, values, [this](const MemberTag& t, const QString& v) { text(t, v); });
}

void ContractWriter::items(const MemberTag& tag, const MemberTag& item, const std::vector<qint32>& values)
{
    scalarItems(tag, item, values, [this](const MemberTag& t, qint32 v) { integer(t, v); });
}

void ContractWriter::items(const MemberTag& tag, const MemberTag& item, const std::vector<qint64>& values)
{
    scalarItems(tag, item, values, [this](const MemberTag& t, qint64 v) { integer(t, v); });
}

void ContractWriter::items(const MemberTag& tag, const MemberTag& item, const std::vector<bool>& values)
{
    scalarItems(tag, item, values, [this](const MemberTag& t, bool v) { boolean(t, v); });
}

void ContractWriter::items(const MemberTag& tag, const MemberTag& item, const std::vector<double>& values)
{
    scalarItems(tag, item, values, [this](const MemberTag& t, double v) { number(t, v); });
}

void ContractWriter::items(const MemberTag& tag, const MemberTag& item, const std::vector<QVariant>& values)
{
    scalarItems(tag, item, values, [this](const MemberTag& t, const QVariant& v) { variant(t, v); });
}

QByteArray toXml(const Remotable& contract, const QString& elementName, const QString& ns)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    // Must precede the root element, which then carries the declaration; names in ns need no
    // prefix.
    xml.writeDefaultNamespace(ns);
    ContractWriter writer(xml);
    writer.object({elementName, ns, false}, &contract);
    xml.writeEndDocument();
    return out;
}

}  // namespace tavro::soap
