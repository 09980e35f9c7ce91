// XLS: a BIFF8 workbook stream in an OLE2 compound file. libgsf writes the
// compound file; the BIFF8 records are written here by hand, and only those a
// one-sheet grid export needs:
//   globals: BOF, CODEPAGE, WINDOW1, DATEMODE, FONT, FORMAT, XF, STYLE,
//            BOUNDSHEET, SST (empty), EOF
//   sheet:   BOF, COLINFO, DIMENSIONS, LABEL / NUMBER / BLANK cells, WINDOW2, EOF
// Texts go inline in LABEL records rather than into the shared string table:
// the table sits in the globals, before the sheet, and would force every row
// to be held until the end. The sheet's cells are spooled to an anonymous
// temporary file because DIMENSIONS, which precedes them, needs the row count.
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <QFile>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/files/atomic_file.h"
#include "platform/spreadsheet/cell_formats.h"
#include "platform/spreadsheet/writers.h"

namespace tavro::spreadsheet::detail {

namespace {

// Record numbers.
enum : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodepage = 0x0042,
    kWindow1 = 0x003D,
    kDatemode = 0x0022,
    kFont = 0x0031,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundsheet = 0x0085,
    kSst = 0x00FC,
    kColinfo = 0x007D,
    kDimensions = 0x0200,
    kLabel = 0x0204,
    kNumber = 0x0203,
    kBlank = 0x0201,
    kWindow2 = 0x023E,
};

constexpr int kMaxRecordData = 8224;
constexpr int kMaxColumns = 256;
// Fonts are numbered 0, 1, 2, 3, 5, ...: index 4 does not exist.
constexpr quint16 kBoldFont = 5;
constexpr quint16 kFirstCustomFormat = 164;
constexpr quint16 kStyleXfCount = 15;
constexpr quint16 kDefaultCellXf = 15;
constexpr quint16 kHeaderXf = 16;
constexpr quint16 kFirstFormatXf = 17;  // then one per format of the table
// Excel rejects a workbook stream shorter than this.
constexpr qsizetype kMinimumStreamSize = 4096;

// Little-endian record payloads.
class Bytes {
public:
    Bytes& u8(quint8 v)
    {
        data_.append(char(v));
        return *this;
    }
    Bytes& u16(quint16 v) { return u8(quint8(v)).u8(quint8(v >> 8)); }
    Bytes& u32(quint32 v) { return u16(quint16(v)).u16(quint16(v >> 16)); }
    Bytes& f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        return u32(quint32(bits)).u32(quint32(bits >> 32));
    }
    Bytes& raw(const QByteArray& b)
    {
        data_.append(b);
        return *this;
    }
    // The characters of a BIFF8 string after its length: an option byte, then
    // 8-bit characters when every one fits (Latin-1), else UTF-16LE.
    Bytes& stringBody(const QString& s)
    {
        bool compressed = true;
        for (QChar c : s)
            compressed = compressed && c.unicode() <= 0xFF;
        u8(compressed ? 0x00 : 0x01);
        for (QChar c : s)
            compressed ? u8(quint8(c.unicode())) : u16(c.unicode());
        return *this;
    }
    Bytes& shortString(const QString& s) { return u8(quint8(s.size())).stringBody(s); }
    Bytes& longString(const QString& s) { return u16(quint16(s.size())).stringBody(s); }

    const QByteArray& data() const { return data_; }
    qsizetype size() const { return data_.size(); }

private:
    QByteArray data_;
};

QByteArray record(quint16 id, const Bytes& payload)
{
    Bytes r;
    r.u16(id).u16(quint16(payload.size())).raw(payload.data());
    return r.data();
}

QByteArray bof(quint16 substreamType)
{
    Bytes b;
    b.u16(0x0600).u16(substreamType).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06);
    return record(kBof, b);
}

// Arial 10; bold both by weight and by the older option bit, which some
// readers still go by.
QByteArray font(bool bold)
{
    Bytes b;
    b.u16(200).u16(bold ? 0x0001 : 0).u16(0x7FFF).u16(bold ? 700 : 400).u16(0).u8(0).u8(0).u8(0).u8(0);
    b.shortString(QStringLiteral("Arial"));
    return record(kFont, b);
}

// An XF record: font, number format, flags (style or cell), alignment and the
// attributes a cell XF sets itself.
QByteArray xf(quint16 fontIndex, quint16 formatIndex, quint16 flags, quint8 alignment, quint8 usedAttributes)
{
    Bytes b;
    b.u16(fontIndex).u16(formatIndex).u16(flags).u8(alignment).u8(0).u8(0).u8(usedAttributes);
    b.u32(0).u32(0).u16(0x20C0);
    return record(kXf, b);
}

constexpr quint16 kStyleXfFlags = 0xFFF5;  // locked, style XF, no parent
constexpr quint16 kCellXfFlags = 0x0001;   // locked, parent style XF 0
constexpr quint8 kAlignBottom = 0x20;
constexpr quint8 kAlignCentreBottom = 0x22;
constexpr quint8 kUsesNumberFormat = 0x04, kUsesFont = 0x08, kUsesAlignment = 0x10;

// Everything of the globals but the sheet's offset, patched in afterwards.
struct Globals {
    QByteArray bytes;
    qsizetype sheetOffsetAt = 0;
};

Globals globals(const QStringList& formats)
{
    Globals g;
    QByteArray& out = g.bytes;
    out += bof(0x0005);
    out += record(kCodepage, Bytes().u16(1200));
    out += record(kWindow1, Bytes().u16(0).u16(0).u16(0x25BC).u16(0x1572).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258));
    out += record(kDatemode, Bytes().u16(0));
    for (int i = 0; i < 4; ++i)
        out += font(false);
    out += font(true);
    for (qsizetype i = 1; i < formats.size(); ++i)
        out += record(kFormat, Bytes().u16(quint16(kFirstCustomFormat + i - 1)).longString(formats.at(i)));
    for (quint16 i = 0; i < kStyleXfCount; ++i) {
        const quint16 styleFont = i >= 1 && i <= 2 ? 1 : (i >= 3 && i <= 4 ? 2 : 0);
        out += xf(styleFont, 0, kStyleXfFlags, kAlignBottom, i == 0 ? 0x00 : 0xF4);
    }
    out += xf(0, 0, kCellXfFlags, kAlignBottom, 0);
    out += xf(kBoldFont, 0, kCellXfFlags, kAlignCentreBottom, kUsesFont | kUsesAlignment);
    for (qsizetype i = 1; i < formats.size(); ++i)
        out += xf(0, quint16(kFirstCustomFormat + i - 1), kCellXfFlags, kAlignBottom, kUsesNumberFormat);
    out += record(kStyle, Bytes().u16(0x8000).u8(0).u8(0xFF));
    g.sheetOffsetAt = out.size() + 4;
    out += record(kBoundsheet, Bytes().u32(0).u8(0).u8(0).shortString(QStringLiteral("Sheet1")));
    out += record(kSst, Bytes().u32(0).u32(0));
    out += record(kEof, Bytes());
    return g;
}

quint16 xfForFormat(int format)
{
    return format == 0 ? kDefaultCellXf : quint16(kFirstFormatXf + format - 1);
}

// The sheet's cell records, spooled to an anonymous temporary file.
class Spool {
public:
    Spool() : file_(std::tmpfile())
    {
        if (!file_)
            throw SpreadsheetError(
                QStringLiteral("Cannot create a temporary file for the sheet: %1").arg(files::systemErrorText(errno)));
    }
    ~Spool() { std::fclose(file_); }
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    void write(const QByteArray& bytes)
    {
        if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file_) != size_t(bytes.size()))
            fail();
    }
    // Hands the spooled bytes to sink in blocks.
    template <class Sink>
    void replay(Sink&& sink)
    {
        if (std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0)
            fail();
        char block[65536];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, file_)) > 0)
            sink(block, n);
        if (std::ferror(file_))
            fail();
    }

private:
    [[noreturn]] void fail()
    {
        throw SpreadsheetError(
            QStringLiteral("Cannot write the temporary file of the sheet: %1").arg(files::systemErrorText(errno)));
    }
    std::FILE* file_;
};

template <class T>
struct GObjectDeleter {
    void operator()(T* object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <class T>
using GPtr = std::unique_ptr<T, GObjectDeleter<T>>;

// Writes to a GsfOutput and turns its failures into SpreadsheetError.
class Stream {
public:
    Stream(GsfOutput* output, const QString& path) : output_(output), path_(path) {}
    void write(const char* data, size_t size)
    {
        if (!gsf_output_write(output_, size, reinterpret_cast<const guint8*>(data)))
            fail(output_);
        written_ += qsizetype(size);
    }
    void write(const QByteArray& bytes) { write(bytes.constData(), size_t(bytes.size())); }
    qsizetype written() const { return written_; }
    void close(GsfOutput* output)
    {
        if (!gsf_output_close(output))
            fail(output);
    }

private:
    [[noreturn]] void fail(GsfOutput* output)
    {
        const GError* error = gsf_output_error(output);
        QString cause = error ? QString::fromUtf8(error->message) : files::systemErrorText(errno);
        throw SpreadsheetError(QStringLiteral("Cannot write \"%1\": %2").arg(path_, cause));
    }
    GsfOutput* output_;
    QString path_;
    qsizetype written_ = 0;
};

}  // namespace

void writeXlsFile(const QString& path, const std::vector<Column>& columns, RowSource& rows)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { gsf_init(); });

    if (columns.size() > size_t(kMaxColumns))
        throw SpreadsheetError(QStringLiteral("XLS holds at most %1 columns").arg(kMaxColumns));
    const auto columnCount = quint16(columns.size());
    const FormatTable table(columns);

    // The cells first: DIMENSIONS needs their extent.
    Spool spool;
    for (quint16 c = 0; c < columnCount; ++c) {
        Bytes label;
        label.u16(0).u16(c).u16(kHeaderXf).longString(columns[c].caption.left(kMaxRecordData / 2 - 8));
        spool.write(record(kLabel, label));
    }
    quint32 row = 0;
    while (rows.nextRow()) {
        if (++row >= quint32(kXlsMaxRows))
            throw SpreadsheetError(tooManyRowsMessage(FileFormat::Xls));
        for (quint16 c = 0; c < columnCount; ++c) {
            const Cell cell = toCell(rows.value(c));
            const quint16 ixfe = xfForFormat(table.formatFor(c, cell.kind));
            Bytes b;
            b.u16(quint16(row)).u16(c).u16(ixfe);
            switch (cell.kind) {
            case Cell::Kind::Empty:
                spool.write(record(kBlank, b));
                break;
            case Cell::Kind::Number:
            case Cell::Kind::Date:
            case Cell::Kind::DateTime:
                spool.write(record(kNumber, b.f64(cell.number)));
                break;
            case Cell::Kind::Text: {
                b.longString(cell.text);
                // One record holds at most 8,224 bytes: 8,215 Latin-1 or 4,107
                // other characters.
                if (b.size() > kMaxRecordData) {
                    const qsizetype maximum = (kMaxRecordData - 9) / (b.size() - 9 > cell.text.size() ? 2 : 1);
                    throw SpreadsheetError(textTooLongMessage(cell.text.size(), long(row) + 1, maximum));
                }
                spool.write(record(kLabel, b));
                break;
            }
            }
        }
    }

    Globals g = globals(table.formats());
    const quint32 sheetOffset = quint32(g.bytes.size());
    for (int i = 0; i < 4; ++i)
        g.bytes[g.sheetOffsetAt + i] = char(sheetOffset >> (8 * i));

    GError* openError = nullptr;
    GPtr<GsfOutput> sink(gsf_output_stdio_new(QFile::encodeName(path).constData(), &openError));
    if (!sink) {
        const QString cause = openError ? QString::fromUtf8(openError->message) : files::systemErrorText(errno);
        if (openError)
            g_error_free(openError);
        throw SpreadsheetError(QStringLiteral("Cannot write \"%1\": %2").arg(path, cause));
    }
    GPtr<GsfOutfile> ole(gsf_outfile_msole_new(sink.get()));
    GPtr<GsfOutput> workbook(gsf_outfile_new_child(ole.get(), "Workbook", FALSE));

    Stream stream(workbook.get(), path);
    stream.write(g.bytes);
    stream.write(bof(0x0010));
    for (quint16 c = 0; c < columnCount; ++c) {
        const auto width = quint16(std::lround(charactersForPixels(columns[c].widthPixels) * 256));
        stream.write(record(kColinfo, Bytes().u16(c).u16(c).u16(width).u16(kDefaultCellXf).u16(0).u16(0)));
    }
    stream.write(record(kDimensions, Bytes().u32(0).u32(row + 1).u16(0).u16(columnCount).u16(0)));
    spool.replay([&](const char* data, size_t size) { stream.write(data, size); });
    // Gridlines, headings and zeros shown; the sheet selected and active.
    stream.write(record(kWindow2, Bytes().u16(0x06B6).u16(0).u16(0).u32(0x40).u16(0).u16(0).u32(0)));
    stream.write(record(kEof, Bytes()));
    if (stream.written() < kMinimumStreamSize)
        stream.write(QByteArray(kMinimumStreamSize - stream.written(), '\0'));

    stream.close(workbook.get());
    stream.close(GSF_OUTPUT(ole.get()));
    // Closing the compound file closes its sink too.
    if (!gsf_output_is_closed(sink.get()))
        stream.close(sink.get());
}

}  // namespace tavro::spreadsheet::detail
