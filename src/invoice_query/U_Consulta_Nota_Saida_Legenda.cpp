/*
 * Builds a small legend window that pairs a coloured swatch with the meaning of each row colour,
 * for cancelled and denied invoices. The constructor does all the work, filling a two-column grid
 * from a local table and leaving nothing to refresh later.
 */
#include "invoice_query/U_Consulta_Nota_Saida_Legenda.h"

#include <QGridLayout>
#include <QLabel>

#include "invoice_query/U_Consulta_Nota_Saida.h"

namespace tavro::invoice_query {

namespace {

QWidget* swatch(QWidget* parent, const char* name, const QColor& color)
{
    auto* w = new QFrame(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setFixedSize(11, 10);
    // A plain frame does not paint its palette's Window colour unless auto-fill is on, so the
    // swatch would otherwise not show its colour.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    return w;
}

}  // namespace

TF_Consulta_Nota_Saida_Legenda::TF_Consulta_Nota_Saida_Legenda(QWidget* parent) : TF_Single_Form(parent)
{
    setObjectName(QStringLiteral("F_Consulta_Nota_Saida_Legenda"));
    setWindowTitle(QStringLiteral("Legenda"));
    resize(294, 163);
    // The lowered panel under the tool-bar band that the swatches sit on.
    auto* background = new QFrame(this);
    background->setObjectName(QStringLiteral("Label3D1"));
    background->setFrameShape(QFrame::Panel);
    background->setFrameShadow(QFrame::Sunken);
    auto* grid = new QGridLayout(background);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(8);
    // Each entry becomes one grid row, so a further colour needs only another entry here.
    const struct {
        const char* swatchName;
        const char* labelName;
        QColor color;
        const char* text;
    } rows[] = {{"Shape1", "Label1", kCancelledColour, "Notas Canceladas"},
                {"Shape2", "Label2", kDeniedColour, "Notas Denegadas"}};
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(swatch(background, r.swatchName, r.color), row, 0, Qt::AlignVCenter);
        auto* label = new QLabel(QString::fromUtf8(r.text), background);
        label->setObjectName(QString::fromLatin1(r.labelName));
        grid->addWidget(label, row, 1, Qt::AlignVCenter);
        ++row;
    }
    // Spare width goes to the text column, keeping the captions next to their swatches.
    grid->setColumnStretch(1, 1);
    bodyLayout()->addWidget(background, 1);
}

}  // namespace tavro::invoice_query
