#pragma once
// Where a closed job goes when the preview option is off: a file of one
// kind, a CUPS queue (the rendition it takes), a Qt printer, or only memory.
#include <QString>

namespace tavro::textprinter {

class TextPrinterOutput {
public:
    enum class Kind {
        Memory,     // kept as the component's last job, nothing written
        TextFile,   // plain text, one character per cell
        JsonDump,   // one object per placed text
        PdfFile,    // monospace grid drawn on A4
        EscPFile,   // printer bytes in a file
        CupsQueue,  // a CUPS queue (empty name: the default): ESC/P to a text printer, else PDF
        Printer,    // drawn on a Qt printer (empty name: the default printer)
        Preview,    // the preview window, as if the preview option were on
    };

    // The default prints graphically on the default printer, as the
    // component did through the system's print manager.
    TextPrinterOutput() = default;

    static TextPrinterOutput memory() { return {Kind::Memory, {}}; }
    static TextPrinterOutput textFile(const QString& path) { return {Kind::TextFile, path}; }
    static TextPrinterOutput jsonDump(const QString& path) { return {Kind::JsonDump, path}; }
    static TextPrinterOutput pdfFile(const QString& path) { return {Kind::PdfFile, path}; }
    static TextPrinterOutput escpFile(const QString& path) { return {Kind::EscPFile, path}; }
    static TextPrinterOutput cupsQueue(const QString& queue, int copies = 1)
    {
        TextPrinterOutput output{Kind::CupsQueue, queue};
        output.copies_ = copies;
        return output;
    }
    static TextPrinterOutput printer(const QString& name = {}) { return {Kind::Printer, name}; }
    static TextPrinterOutput preview() { return {Kind::Preview, {}}; }

    // A file output whose kind follows the suffix (.txt .json .pdf .prn);
    // Memory for an unknown suffix.
    static TextPrinterOutput fileBySuffix(const QString& path);

    Kind kind() const { return kind_; }
    // The file path, queue or printer name; empty for memory and preview.
    QString target() const { return target_; }
    int copies() const { return copies_; }
    bool isFile() const;

    bool operator==(const TextPrinterOutput&) const = default;

private:
    TextPrinterOutput(Kind kind, QString target) : kind_(kind), target_(std::move(target)) {}

    Kind kind_ = Kind::Printer;
    QString target_;
    int copies_ = 1;
};

}  // namespace tavro::textprinter
