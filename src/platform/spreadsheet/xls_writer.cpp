// XLS: a BIFF8 workbook stream in an OLE2 compound file. libgsf writes the
// compound file; the BIFF8 records are written here by hand, and only those a
// one-sheet grid export needs:
//   globals: BOF, CODEPAGE, WINDOW1, DATEMODE, FONT, FORMAT, XF, STYLE,
//            PALETTE, BOUNDSHEET, SUPBOOK, EXTERNSHEET, NAME (the filter's
//            range), SST (empty), EOF
//   sheet:   BOF, COLINFO, AUTOFILTERINFO, DIMENSIONS, LABEL / NUMBER / BLANK
//            cells, WINDOW2, PANE (the frozen caption row), EOF
// Texts go inline in LABEL records rather than into the shared string table:
// the table sits in the globals, before the sheet, and would force every row
// to be held until the end. The sheet's cells are spooled to an anonymous
// temporary file because DIMENSIONS, which precedes them, needs the row count.
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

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
    kPalette = 0x0092,
    kSupbook = 0x01AE,
    kExternsheet = 0x0017,
    kName = 0x0018,
    kAutofilterinfo = 0x009D,
    kPane = 0x0041,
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
constexpr quint16 kFirstFormatXf = 17;  // then one per format of the table, then the coloured ones
constexpr quint16 kFirstColourFont = 6;
constexpr quint16 kAutomaticColour = 0x7FFF;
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
QByteArray font(bool bold, quint16 colour = kAutomaticColour)
{
    Bytes b;
    b.u16(200).u16(bold ? 0x0001 : 0).u16(colour).u16(bold ? 700 : 400).u16(0).u8(0).u8(0).u8(0).u8(0);
    b.shortString(QStringLiteral("Arial"));
    return record(kFont, b);
}

// An XF record: font, number format, flags (style or cell), alignment, the
// attributes a cell XF sets itself and a solid fill of a palette colour.
QByteArray xf(quint16 fontIndex, quint16 formatIndex, quint16 flags, quint8 alignment, quint8 usedAttributes,
              std::optional<quint16> fill = std::nullopt)
{
    Bytes b;
    b.u16(fontIndex).u16(formatIndex).u16(flags).u8(alignment).u8(0).u8(0).u8(usedAttributes);
    // Pattern colours: the fill's (or the window's, 0x40) and the window's background, 0x41.
    b.u32(0).u32(fill ? 1U << 26 : 0).u16(quint16(fill.value_or(0x40) | (0x41 << 7)));
    return record(kXf, b);
}

constexpr quint16 kStyleXfFlags = 0xFFF5;  // locked, style XF, no parent
constexpr quint16 kCellXfFlags = 0x0001;   // locked, parent style XF 0
constexpr quint8 kAlignBottom = 0x20;
constexpr quint8 kAlignCentreBottom = 0x22;
constexpr quint8 kUsesNumberFormat = 0x04, kUsesFont = 0x08, kUsesAlignment = 0x10, kUsesPattern = 0x40;

// The colour palette, indices 8 to 63: Excel's own, with the grid's colours
// that it lacks put in from the end.
class Palette {
public:
    Palette()
        : colours_{0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x800000, 0x008000,
                   0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF,
                   0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, 0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000,
                   0x008080, 0x0000FF, 0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
                   0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, 0x003366, 0x339966,
                   0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333}
    {}
    // The palette index showing rgb: its own entry, a new one, or once the
    // room for new ones is used up the nearest entry.
    quint16 index(quint32 rgb)
    {
        rgb &= 0xFFFFFF;
        for (size_t i = 0; i < colours_.size(); ++i)
            if (colours_[i] == rgb)
                return quint16(8 + i);
        if (added_ < kMaxAdded) {
            const size_t slot = colours_.size() - 1 - added_++;
            colours_[slot] = rgb;
            return quint16(8 + slot);
        }
        size_t nearest = 0;
        long best = -1;
        for (size_t i = 0; i < colours_.size(); ++i) {
            long distance = 0;
            for (int shift : {0, 8, 16}) {
                const long d = long((colours_[i] >> shift) & 0xFF) - long((rgb >> shift) & 0xFF);
                distance += d * d;
            }
            if (best < 0 || distance < best) {
                best = distance;
                nearest = i;
            }
        }
        return quint16(8 + nearest);
    }
    QByteArray record() const
    {
        Bytes b;
        b.u16(quint16(colours_.size()));
        for (quint32 c : colours_)
            b.u8(quint8(c >> 16)).u8(quint8(c >> 8)).u8(quint8(c)).u8(0);
        return tavro::spreadsheet::detail::record(kPalette, b);
    }

private:
    static constexpr size_t kMaxAdded = 24;
    std::array<quint32, 56> colours_;
    size_t added_ = 0;
};

// The cell XFs and fonts of coloured cells, numbered in first-use order after
// the plain ones.
class ColouredXfs {
public:
    explicit ColouredXfs(qsizetype formatCount) : first_(quint16(kFirstFormatXf + formatCount - 1)) {}
    quint16 xfFor(int format, const CellColours& colours)
    {
        const Key key{format, colours.text ? palette_.index(*colours.text) : kAutomaticColour,
                      colours.background ? std::optional<quint16>(palette_.index(*colours.background)) : std::nullopt};
        for (size_t i = 0; i < xfs_.size(); ++i)
            if (xfs_[i] == key)
                return quint16(first_ + i);
        xfs_.push_back(key);
        if (key.font != kAutomaticColour && std::find(fonts_.begin(), fonts_.end(), key.font) == fonts_.end())
            fonts_.push_back(key.font);
        return quint16(first_ + xfs_.size() - 1);
    }
    QByteArray fontRecords() const
    {
        QByteArray out;
        for (quint16 colour : fonts_)
            out += font(false, colour);
        return out;
    }
    QByteArray xfRecords() const
    {
        QByteArray out;
        for (const Key& key : xfs_) {
            const auto at = std::find(fonts_.begin(), fonts_.end(), key.font);
            const quint16 fontIndex = at == fonts_.end() ? 0 : quint16(kFirstColourFont + (at - fonts_.begin()));
            quint8 used = 0;
            if (key.format != 0)
                used |= kUsesNumberFormat;
            if (at != fonts_.end())
                used |= kUsesFont;
            if (key.fill)
                used |= kUsesPattern;
            const quint16 format = key.format == 0 ? 0 : quint16(kFirstCustomFormat + key.format - 1);
            out += xf(fontIndex, format, kCellXfFlags, kAlignBottom, used, key.fill);
        }
        return out;
    }
    QByteArray paletteRecord() const { return palette_.record(); }

private:
    struct Key {
        int format;
        quint16 font;
        std::optional<quint16> fill;
        bool operator==(const Key&) const = default;
    };
    quint16 first_;
    Palette palette_;
    std::vector<Key> xfs_;
    std::vector<quint16> fonts_;
};

// Everything of the globals but the sheet's offset, patched in afterwards.
struct Globals {
    QByteArray bytes;
    qsizetype sheetOffsetAt = 0;
};

// The sheet's name, its colours and the range its filter covers.
struct SheetLook {
    QString name;
    const ColouredXfs* coloured = nullptr;
    quint16 lastRow = 0;
    quint16 lastColumn = 0;
};

Globals globals(const QStringList& formats, const SheetLook& look)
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
    out += look.coloured->fontRecords();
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
    out += look.coloured->xfRecords();
    out += record(kStyle, Bytes().u16(0x8000).u8(0).u8(0xFF));
    out += look.coloured->paletteRecord();
    g.sheetOffsetAt = out.size() + 4;
    out += record(kBoundsheet, Bytes().u32(0).u8(0).u8(0).shortString(look.name));
    // The filter's range is the sheet's hidden built-in name _FilterDatabase,
    // a reference through the workbook's one link to itself.
    out += record(kSupbook, Bytes().u16(1).u16(0x0401));
    out += record(kExternsheet, Bytes().u16(1).u16(0).u16(0).u16(0));
    constexpr quint16 kHiddenBuiltIn = 0x0021;
    constexpr quint8 kFilterDatabase = 0x0D;
    constexpr quint8 kPtgArea3d = 0x3B;
    Bytes formula;
    formula.u8(kPtgArea3d).u16(0).u16(0).u16(look.lastRow).u16(0).u16(look.lastColumn);
    Bytes name;
    name.u16(kHiddenBuiltIn).u8(0).u8(1).u16(quint16(formula.size())).u16(0).u16(1).u8(0).u8(0).u8(0).u8(0);
    name.u8(0).u8(kFilterDatabase).raw(formula.data());
    out += record(kName, name);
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

void writeXlsFile(const QString& path, const std::vector<Column>& columns, RowSource& rows, const SheetOptions& sheet)
{
    static std::once_flag initialised;
    std::call_once(initialised, [] { gsf_init(); });

    if (columns.size() > size_t(kMaxColumns))
        throw SpreadsheetError(QStringLiteral("XLS holds at most %1 columns").arg(kMaxColumns));
    const auto columnCount = quint16(columns.size());
    const FormatTable table(columns);

    // The cells first: DIMENSIONS needs their extent, COLINFO their widths.
    Spool spool;
    ColouredXfs coloured(table.formats().size());
    ColumnWidths widths(columns);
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
            const int format = table.formatFor(c, cell.kind);
            const CellColours colours = rows.colours(c);
            const quint16 ixfe = colours == CellColours{} ? xfForFormat(format) : coloured.xfFor(format, colours);
            widths.add(c, cellWidth(cell, table.formats().at(format)));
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

    const SheetLook look{sheetName(sheet.name), &coloured, quint16(row),
                         quint16(columnCount > 0 ? columnCount - 1 : 0)};
    Globals g = globals(table.formats(), look);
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
        const auto width = quint16(std::lround(widths.width(c) * 256));
        stream.write(record(kColinfo, Bytes().u16(c).u16(c).u16(width).u16(kDefaultCellXf).u16(0).u16(0)));
    }
    stream.write(record(kAutofilterinfo, Bytes().u16(columnCount)));
    stream.write(record(kDimensions, Bytes().u32(0).u32(row + 1).u16(0).u16(columnCount).u16(0)));
    spool.replay([&](const char* data, size_t size) { stream.write(data, size); });
    // Gridlines, headings and zeros shown; the sheet selected and active; the
    // caption row frozen above the rest, which scrolls in the lower pane.
    stream.write(record(kWindow2, Bytes().u16(0x07BE).u16(0).u16(0).u32(0x40).u16(0).u16(0).u32(0)));
    stream.write(record(kPane, Bytes().u16(0).u16(1).u16(1).u16(0).u8(2).u8(0)));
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
