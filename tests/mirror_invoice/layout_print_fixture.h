#pragma once
// What the Quenalo and Durmanto golden tests share: a base fixture that builds
// invoices on the small host database and prints them through the window's
// print dialog into a JSON dump, and filters for the part of a dump a case is
// about. Dump lines are "page|row|column|style|text".
#include <gtest/gtest.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>

#include "mirror_invoice/mirror_fixture.h"
#include "support/scripted_dialogs.h"
#include "textfmt/format_settings.h"

namespace tavro::test::layouts {

using LayoutRoutine = void (*)(TF_Espelho_Nota_Saida*&);

struct Placed {
    int page = 0;
    int row = 0;
    int column = 0;
};

inline Placed placed(const QString& line)
{
    const QStringList parts = line.split(u'|');
    return {parts.value(0).toInt(), parts.value(1).toInt(), parts.value(2).toInt()};
}

inline QStringList sorted(QStringList lines)
{
    lines.sort();
    return lines;
}

inline QStringList only(const QStringList& lines, const std::function<bool(const Placed&)>& keep)
{
    QStringList out;
    for (const QString& line : lines)
        if (keep(placed(line)))
            out << line;
    return out;
}

// The server's clock printed on a Durmanto customer block cannot be known in
// advance: golden files write it as <HH:MM:SS>; it must be a time of the run.
inline QStringList withClock(QStringList lines, const QTime& before, const QTime& after)
{
    static const QRegularExpression clockLine(QStringLiteral("^(\\d+\\|20\\|152\\|0\\|)(\\d\\d:\\d\\d:\\d\\d)$"));
    for (QString& line : lines) {
        const auto m = clockLine.match(line);
        if (!m.hasMatch())
            continue;
        const QTime t = QTime::fromString(m.captured(2), QStringLiteral("HH:mm:ss"));
        // Past midnight the window wraps; accept any valid time then.
        const bool inRun = before <= after ? (t >= before && t <= after) : t.isValid();
        if (inRun)
            line = m.captured(1) + QStringLiteral("<HH:MM:SS>");
    }
    return lines;
}

class MirrorLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        textfmt::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
        db.insertBase();
    }

    void company(const QString& name, const QString& lineOfBusiness = QStringLiteral("ALIMENTOS"))
    {
        db.exec(QStringLiteral("UPDATE TAVRO_FIS.EMPRESA SET RAZAO_SOCIAL = '%1', RAMO_ATIVIDADE = '%2'"
                               " WHERE CODIGO_EMPRESA = 1")
                    .arg(name, lineOfBusiness));
    }

    void salesParameters(int ipi, int fiscalSeal, double baseShare, int freight)
    {
        db.exec(QStringLiteral("UPDATE TAVRO_VEN.PARAMETRO_VENDA SET IMPRIME_IPI_NOTA = %1, UTILIZA_SELO_FISCAL = %2,"
                               " PERCENTUAL_BASE = %3, IMPRIME_FRETE_NOTA = %4 WHERE CODIGO_EMPRESA = 1")
                    .arg(ipi)
                    .arg(fiscalSeal)
                    .arg(baseShare)
                    .arg(freight));
    }

    // count items of 4 x 2,50 (net weight 1) on the twenty base products in turn.
    void uniformItems(double key, int count)
    {
        for (int i = 1; i <= count; ++i)
            db.insertItem(key, i, (i - 1) % 20 + 1, 4, 2.5);
    }

    // Runs the layout for the picked keys through the print dialog into a
    // JSON dump and returns its lines.
    QStringList print(LayoutRoutine routine, const std::vector<double>& keys,
                      const std::function<void(TF_Espelho_Nota_Saida&)>& prepare = {})
    {
        db.pick(keys);
        window = std::make_unique<MirrorWindow>();
        if (prepare)
            prepare(*window->form);
        const QString path = dir.filePath(QStringLiteral("dump.json"));
        tavro::ui::PrintTarget target;
        target.outputFile = path;
        dialogs->printAnswers.push_back(target);
        const QTime before = QTime::currentTime().addSecs(-1);
        routine(window->variable);
        const QTime after = QTime::currentTime().addSecs(1);
        return withClock(dumpLinesFromFile(path), before, after);
    }

    MirrorDatabase db;
    ScopedDialogs dialogs;
    QTemporaryDir dir;
    std::unique_ptr<MirrorWindow> window;
};

}  // namespace tavro::test::layouts
