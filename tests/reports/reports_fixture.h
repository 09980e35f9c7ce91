#pragma once
// A host database on the default session with "Data_Base" attached, and the
// Qt application the report fonts need.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "host/routines/connection_setup.h"
#include "host/schema/host_schema.h"
#include "host/schema/schema_install.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"
#include "platform/db/driver.h"
#include "platform/db/params.h"
#include "platform/db/session.h"
#include "platform/report/document.h"
#include "platform/report/outputs.h"
#include "platform/report/page_dump.h"
#include "support/host_database.h"
#include "support/qt_app.h"
#include "textfmt/format_settings.h"

namespace tavro::reports::test {

inline QString table(const char* schema, const char* name)
{
    return QString::fromStdString(host::schema::sqliteTableName(schema, name));
}

class HostDatabase : public tavro::test::HostDatabaseTest {
protected:
    void SetUp() override
    {
        tavro::test::qtApp();
        textfmt::formatSettings().shortDateFormat = QStringLiteral("dd/mm/yyyy");
        HostDatabaseTest::SetUp();
    }
    // A company whose logo is the given bytes.
    void addCompany(int code, const QString& name, const QByteArray& logo)
    {
        native(QStringLiteral("insert into %1 (codigo_empresa, razao_social, logotipo) values (%2, '%3', X'%4')")
                   .arg(table("TAVRO_FIS", "EMPRESA"))
                   .arg(code)
                   .arg(name, QString::fromLatin1(logo.toHex())));
    }
};

// Dump entries of one element, in placement order.
inline std::vector<QJsonObject> itemsOf(const report::Document& d, const QString& element)
{
    std::vector<QJsonObject> out;
    for (const auto& v : report::pageDump(d))
        if (v.toObject().value("element").toString() == element)
            out.push_back(v.toObject());
    return out;
}

inline const report::PageItem* findItem(const report::Document& d, const QString& element, int page = 0)
{
    for (const report::PageItem& item : d.pages.at(page).items)
        if (d.elementName(item) == element)
            return &item;
    return nullptr;
}

// Texts of one band on one page (from 1), in placement order.
inline QStringList textsOf(const report::Document& d, int page, const QString& band)
{
    QStringList out;
    for (const auto& v : report::pageDump(d)) {
        const QJsonObject o = v.toObject();
        if (o.value("page").toInt() == page && o.value("band").toString() == band &&
            !o.value("text").toString().isEmpty())
            out << o.value("text").toString();
    }
    return out;
}

// With TAVRO_REPORT_OUT set, the PDF of a document is kept there for a look.
inline void keepPdf(const report::Document& d, const QString& name)
{
    const QString dir = qEnvironmentVariable("TAVRO_REPORT_OUT");
    if (!dir.isEmpty())
        report::writePdf(d, dir + QLatin1Char('/') + name + QStringLiteral(".pdf"));
}

}  // namespace tavro::reports::test
