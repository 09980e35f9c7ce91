#pragma once
// The base of every data contract and the document/literal writer the
// generated contract classes use. A contract owns what its members point to
// (nested contracts, decimals, date-times, array elements) through
// unique_ptr, so destroying a contract frees its whole tree.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QXmlStreamWriter>
#include <memory>
#include <vector>

namespace tavro::soap {

class ContractWriter;

class Remotable {
public:
    virtual ~Remotable() = default;
    // Writes the members, in schema order, inside the element already open.
    virtual void writeMembers(ContractWriter& writer) const = 0;
};

// The framework's XML scalar classes: a decimal keeps its text exactly.
struct XsDecimal {
    QString text;
};
struct XsDateTime {
    QDateTime value;
};

// One member on the wire: its element name, namespace and whether a null is
// written as nil.
struct MemberTag {
    QString name;
    QString ns;
    bool nillable = false;
};

class ContractWriter {
public:
    explicit ContractWriter(QXmlStreamWriter& xml) : xml_(xml) {}

    void text(const MemberTag& tag, const QString& value);
    void integer(const MemberTag& tag, qint64 value);
    void boolean(const MemberTag& tag, bool value);
    void number(const MemberTag& tag, double value);
    void decimal(const MemberTag& tag, const XsDecimal* value);
    void dateTime(const MemberTag& tag, const XsDateTime* value);
    void variant(const MemberTag& tag, const QVariant& value);
    void bytes(const MemberTag& tag, const QByteArray& value);
    void object(const MemberTag& tag, const Remotable* value);

    // Array members: the items under their item element name.
    template <class T>
    void items(const MemberTag& tag, const MemberTag& item, const std::vector<std::unique_ptr<T>>& values)
    {
        xml_.writeStartElement(tag.ns, tag.name);
        for (const auto& v : values)
            object(item, v.get());
        xml_.writeEndElement();
    }
    void items(const MemberTag& tag, const MemberTag& item, const std::vector<QString>& values);
    void items(const MemberTag& tag, const MemberTag& item, const std::vector<qint32>& values);
    void items(const MemberTag& tag, const MemberTag& item, const std::vector<qint64>& values);
    void items(const MemberTag& tag, const MemberTag& item, const std::vector<bool>& values);
    void items(const MemberTag& tag, const MemberTag& item, const std::vector<double>& values);
    void items(const MemberTag& tag, const MemberTag& item, const std::vector<QVariant>& values);

private:
    void nil(const MemberTag& tag);
    void simple(const MemberTag& tag, const QString& text);
    template <class T, class Write>
    void scalarItems(const MemberTag& tag, const MemberTag& item, const std::vector<T>& values, Write write);

    QXmlStreamWriter& xml_;
};

// The contract as an XML document whose root element is the schema element.
QByteArray toXml(const Remotable& contract, const QString& elementName, const QString& ns);

}  // namespace tavro::soap
