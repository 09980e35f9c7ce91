#pragma once
// Shared bits of the text printer tests: printers for their values and a job
// built by the component itself.
#include <ostream>

#include <QString>

#include "platform/textprinter/trdprint.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace tavro::textprinter {
inline void PrintTo(const PlacedText& t, std::ostream* os)
{
    *os << "{row " << t.row << ", column " << t.column << ", style " << t.styles.toInt() << ", \""
        << t.text.toStdString() << "\"}";
}
}  // namespace tavro::textprinter

namespace tavro::textprinter::test {

// A job as the component builds it: geometry, then texts page by page.
struct Placement {
    int row;
    int column;
    const char* text;
    unsigned styles = 0;
};
inline PrintJob buildJob(TRDprint& printer, const std::vector<std::vector<Placement>>& pages)
{
    printer.Output = TextPrinterOutput::memory();
    printer.MostrarProgresso = false;
    printer.Abrir();
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            printer.Novapagina();
        for (const Placement& t : pages[p])
            printer.ImpF(t.row, t.column, QString::fromUtf8(t.text), TextStyles::fromInt(t.styles));
    }
    printer.Fechar();
    return *printer.lastJob();
}

// A component that keeps its jobs in memory.
inline void useMemory(TRDprint& printer)
{
    printer.Output = TextPrinterOutput::memory();
    printer.MostrarProgresso = false;
}

}  // namespace tavro::textprinter::test
