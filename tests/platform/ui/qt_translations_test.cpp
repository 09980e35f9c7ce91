/*
 * Installs Qt's translations by language number, one after another, and reads the texts of newly
 * built standard buttons after each switch.
 */
#include "platform/ui/qt_translations.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "support/qt_app.h"

using namespace tavro;

TEST(QtTranslations, StandardButtonsSpeakTheSessionLanguage)
{
    test::qtApp();
    auto yesText = [] {
        QDialogButtonBox box(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Yes)->text() + u'|' + box.button(QDialogButtonBox::Cancel)->text();
    };
    ASSERT_TRUE(ui::installQtTranslations(1));
    EXPECT_EQ(yesText(), QStringLiteral("&Sim|Cancelar"));
    ASSERT_TRUE(ui::installQtTranslations(2));
    // Language 2 uses the same word for Cancel as language 1, so it takes the Yes text to show
    // that the switch happened.
    EXPECT_EQ(yesText().section(u'|', 1), QStringLiteral("Cancelar"));
    EXPECT_NE(yesText().section(u'|', 0, 0), QStringLiteral("&Sim"));
    EXPECT_FALSE(ui::installQtTranslations(3));  // English: Qt's own texts again
    EXPECT_EQ(yesText(), QStringLiteral("&Yes|Cancel"));
}
