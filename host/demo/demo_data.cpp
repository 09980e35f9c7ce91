/*
 * Fills a host database with invented but consistent business records, and replaces a target file
 * only once the new one is complete. createDemoDatabase() picks the place to build,
 * buildDemoDatabase() makes schema, rows and indexes there, and generateDemoData() runs a
 * Generator over the connection. The Generator writes reference rows first, then companies,
 * products and people, whose keys it keeps in memory for the invoices and for the titles, batches
 * and reports that hang on them. Chance comes from one Random started with the seed of the
 * options, so a draw added or moved changes the rows after it.
 */
#include "host/demo/demo_data.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTime>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

#include "host/demo/demo_names.h"
#include "host/demo/logo.h"
#include "host/demo/random.h"
#include "host/demo/table_writer.h"
#include "host/routines/connection_setup.h"
#include "host/schema/schema_install.h"
#include "platform/db/connection.h"
#include "platform/db/driver_registry.h"
#include "platform/db/error.h"
#include "platform/db/session.h"
#include "platform/files/atomic_file.h"

namespace tavro::host::demo {

namespace {

using V = QVariant;
// The value given for a column without data. It is an invalid QVariant, which is how occurrence()
// tells an invoice without a load from one that has a load number.
const V null;

V num(double v)
{
    return V(v);
}
V txt(const QString& s)
{
    return V(s);
}
V txt(const char* s)
{
    return V(QString::fromUtf8(s));
}
// Dates go into the rows as date and time. Without a time they stand at midnight, which
// valueText() prints as a bare date.
V day(const QDate& d, int h = 0, int m = 0, int s = 0)
{
    return V(QDateTime(d, QTime(h, m, s)));
}
// Amounts are rounded at each step that a row shows, so that sums are made of the figures written
// and not of hidden fractions. Halves go away from zero.
double cents(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// Without a last day: the fixed calendar the demo had from the start, its
// first invoice on kFirstDay and "today" on kToday.
const QDate kFirstDay(2025, 1, 2);
const QDate kToday(2025, 12, 30);
// Both branches of issueDays() return exactly this many days, and invoices() relies on it: its
// index runs from 0 to kWorkingDays - 1. From kFirstDay on, the 250th weekday is 17 December 2025,
// so the fixed calendar ends before kToday.
constexpr int kWorkingDays = 250;

// The issue days of the invoices, weekdays in order. With a last day, the
// weekdays before it and the day itself, so that a screen opened on it finds
// invoices of that day.
std::vector<QDate> issueDays(const QDate& until)
{
    std::vector<QDate> days;
    if (!until.isValid()) {
        for (QDate d = kFirstDay; int(days.size()) < kWorkingDays; d = d.addDays(1))
            if (d.dayOfWeek() <= 5)
                days.push_back(d);
        return days;
    }
    // The last day goes in first and without a weekday test, so a Saturday given as the last day
    // still gets invoices. The loop then collects 249 weekdays backwards, and the reversal puts
    // the list in ascending order, which the constructor needs to take its front as the first day.
    days.push_back(until);
    for (QDate d = until.addDays(-1); int(days.size()) < kWorkingDays; d = d.addDays(-1))
        if (d.dayOfWeek() <= 5)
            days.push_back(d);
    std::reverse(days.begin(), days.end());
    return days;
}

QString digits(Random& r, int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar('0' + int(r.between(0, 9)));
    return s;
}

// Check digits of the Brazilian tax numbers, so the numbers look right to anyone who checks.
int checkDigit(const QString& base, const std::vector<int>& weights)
{
    int sum = 0;
    for (int i = 0; i < base.size(); ++i)
        sum += (base[i].unicode() - '0') * weights[size_t(i)];
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

// Eight random digits, the fixed "0001" and two check digits make fourteen. The second check digit
// is taken over thirteen digits, the first check digit among them, so the two steps cannot change
// places.
QString cnpj(Random& r)
{
    QString b = digits(r, 8) + "0001";
    b += QChar('0' + checkDigit(b, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    b += QChar('0' + checkDigit(b, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return b;
}

// Nine random digits and two check digits make eleven. As in cnpj(), the second check digit covers
// the first one too, hence the longer list of weights.
QString cpf(Random& r)
{
    QString b = digits(r, 9);
    b += QChar('0' + checkDigit(b, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    b += QChar('0' + checkDigit(b, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return b;
}

QString phone(Random& r, int ddd)
{
    return QStringLiteral("(%1) %2-%3").arg(ddd).arg(r.between(3000, 3999)).arg(digits(r, 4));
}

QString personName(Random& r)
{
    return QString::fromUtf8(r.pick(names::kFirstNames)) + ' ' + QString::fromUtf8(r.pick(names::kSurnames)) + ' ' +
           QString::fromUtf8(r.pick(names::kSurnames));
}

// Registered names are kept in upper case, as installations of the ERP keep
// them (the lookups search upper case), accents as typed.
V registeredName(const QString& name)
{
    return V(name.toUpper());
}
V registeredName(const char* name)
{
    return registeredName(QString::fromUtf8(name));
}

// Letters from the name list, a digit, a letter from A to J and two digits. The letter has just
// ten choices because it is drawn as 0 to 9 and added to 'A'.
QString plate(Random& r)
{
    return QString::fromUtf8(r.pick(names::kPlateLetters)) + QChar('0' + int(r.between(0, 9))) +
           QChar('A' + int(r.between(0, 9))) + digits(r, 2);
}

struct Address {
    QString street, number, district, city, uf, cep;
};

Address address(Random& r, const names::State& st)
{
    Address a;
    a.street = QString::fromUtf8(r.pick(names::kStreetKinds)) + ' ' + QString::fromUtf8(r.pick(names::kStreetNames));
    a.number = QString::number(r.between(10, 3999));
    a.district = QString::fromUtf8(r.pick(names::kDistricts));
    a.city = QString::fromUtf8(r.pick(st.cities));
    a.uf = QString::fromUtf8(st.uf);
    // The state's prefix plus 0 to 999, padded to five digits, then a dash and three more digits.
    // A prefix of 1000 and a draw of 310 give 01310 before the dash; without the padding the
    // leading zero would be lost.
    a.cep = QStringLiteral("%1-%2").arg(st.cepPrefix + int(r.between(0, 999)), 5, 10, QChar('0')).arg(digits(r, 3));
    return a;
}

// Looks the state up by its two-letter code. An unknown code gives the first state of the list and
// no error, so a misspelt code in kCompanies would show only as wrong regions and rates. The
// result refers into the list itself and is not a copy.
const names::State& stateOf(const QString& uf)
{
    for (const auto& s : names::states())
        if (uf == QString::fromUtf8(s.uf))
            return s;
    return names::states().front();
}

// ---------------------------------------------------------------------------------------------

struct Company {
    int code;
    const char* name;
    const char* fantasy;
    const char* uf;
    const char* city;
    const char* activity;
    int ddd;
};

// Codes run from 1 without gaps, in array order, because the rest of the code finds a company as
// kCompanies[code - 1]. The state has to be one that names::states() knows. Company 4 is also
// singled out by its code in companies(), people() and invoices().
const Company kCompanies[] = {
    {1, "Quenalo Distribuidora de Alimentos Ltda", "Quenalo", "SP", "Campinas", "Comércio atacadista de alimentos", 19},
    {2, "Durmanto Comércio Atacadista S.A.", "Durmanto", "MG", "Belo Horizonte",
     "Comércio atacadista de mercadorias em geral", 31},
    {3, "Borquel Distribuição e Logística Ltda", "Borquel", "PR", "Curitiba", "Distribuição de bebidas e alimentos",
     41},
    {4, "Sandoriven Alimentos do Norte Ltda", "Sandoriven", "AM", "Manaus",
     "Comércio atacadista de produtos alimentícios", 92},
    {5, "Telvo Bebidas e Alimentos Ltda", "Telvo", "PE", "Recife", "Distribuição de bebidas", 81},
};
// Has to equal the length of kCompanies. It sizes the per-company arrays in invoices(), which have
// one slot more because they are indexed by code and leave slot 0 unused, and it deals the
// customers out in people().
constexpr int kCompanyCount = 5;

// Order categories: id, code, text, fiscal book, free zone, freight in price,
// ICMS on freight, show ICMS, nature inside the state, nature outside.
struct Category {
    int id;
    const char* code;
    const char* text;
    int livroFiscal, validaSuframa, serosa, icmsFrete, destaca, natDentro, natFora;
};
// The values are the row ids and also the positions in kCategories plus one: invoices() reads
// kCategories[category - 1]. A new category therefore goes at the end of both lists.
enum CategoryId { Venda = 1, VendaZfm, Bonificacao, Troca, VendaSerosa, VendaSt, DevolucaoFornecedor, Servico };
// The last two numbers of a row are ids from kNatures, for a customer inside and outside the
// company's state. Venda, for example, takes 1 (code 5102) inside and 2 (code 6102) outside.
const Category kCategories[] = {
    {Venda, "VND", "Venda de mercadoria", 1, 0, 0, 0, 1, 1, 2},
    {VendaZfm, "ZFM", "Venda para Zona Franca de Manaus", 1, 1, 0, 0, 1, 1, 5},
    {Bonificacao, "BON", "Bonificação", 0, 0, 0, 0, 0, 6, 7},
    {Troca, "TRC", "Troca de mercadoria", 0, 0, 0, 0, 0, 8, 9},
    {VendaSerosa, "SER", "Venda com frete incluso", 1, 0, 1, 1, 1, 1, 2},
    {VendaSt, "VST", "Venda com substituição tributária", 1, 0, 0, 0, 1, 3, 4},
    {DevolucaoFornecedor, "DVF", "Devolução a fornecedor", 1, 0, 0, 0, 1, 10, 11},
    {Servico, "SRV", "Prestação de serviço", 1, 0, 0, 0, 0, 12, 13},
};

struct Nature {
    int id;
    const char* code;
    const char* text;
};
const Nature kNatures[] = {
    {1, "5102", "Venda de mercadoria adquirida ou recebida de terceiros"},
    {2, "6102", "Venda de mercadoria adquirida ou recebida de terceiros"},
    {3, "5405", "Venda de mercadoria sujeita a substituição tributária"},
    {4, "6404", "Venda de mercadoria sujeita a substituição tributária"},
    {5, "6109", "Venda de mercadoria destinada à Zona Franca de Manaus"},
    {6, "5910", "Remessa em bonificação, doação ou brinde"},
    {7, "6910", "Remessa em bonificação, doação ou brinde"},
    {8, "5949", "Outra saída de mercadoria não especificada (troca)"},
    {9, "6949", "Outra saída de mercadoria não especificada (troca)"},
    {10, "5202", "Devolução de compra para comercialização"},
    {11, "6202", "Devolução de compra para comercialização"},
    {12, "5933", "Prestação de serviço tributado pelo ISSQN"},
    {13, "6933", "Prestação de serviço tributado pelo ISSQN"},
};

// ICMS groups and their rate per destination region (1..5) for ordinary sales.
struct IcmsGroup {
    int id;
    const char* code;
    const char* text;
    double rate[5];
    double reducao;
};
// Read as kIcmsGroups[id - 1], so the ids must follow the order. Some ids also carry meaning in
// the code: 2 adds the substitution tax to an invoice, and 3 and 5 keep their own rate on sales
// inside the state.
const IcmsGroup kIcmsGroups[] = {
    {1, "T18", "Tributado integralmente", {12, 7, 18, 12, 12}, 0},
    {2, "ST", "Substituição tributária", {12, 7, 18, 12, 7}, 0},
    {3, "ISE", "Isento", {0, 0, 0, 0, 0}, 0},
    {4, "R12", "Base reduzida", {12, 7, 12, 12, 7}, 33.33},
    {5, "C07", "Cesta básica", {7, 7, 7, 7, 7}, 0},
};

// A product line and its articles. What is set here holds for each article of the line; weight
// decides whether the articles are priced by the kilogram and have no box product beside them.
struct Line {
    int id;
    const char* name;
    int icmsGroup;
    bool weight;
    bool pisCofins;
    double ipi;
    const char* ncm;  // fiscal classification code letter below
    const char* classCode;
    std::vector<const char*> items;  // "NAME|packaging|price"
};

const std::vector<Line>& lines()
{
    static const std::vector<Line> l = {
        {1,
         "Bebidas",
         2,
         false,
         true,
         4,
         "2202.10.00",
         "A",
         {"REFRIGERANTE COLA|PET 2L|7.49", "REFRIGERANTE GUARANA|PET 2L|6.99", "REFRIGERANTE LARANJA|LATA 350ML|3.29",
          "AGUA MINERAL SEM GAS|PET 500ML|1.49", "AGUA MINERAL COM GAS|PET 500ML|1.79",
          "SUCO DE UVA INTEGRAL|VIDRO 1L|12.90", "CHA GELADO LIMAO|PET 1,5L|5.49", "ENERGETICO|LATA 250ML|7.99",
          "ISOTONICO LARANJA|PET 500ML|4.59", "REFRIGERANTE LIMAO|PET 2L|6.79"}},
        {2,
         "Biscoitos",
         1,
         false,
         false,
         0,
         "1905.90.20",
         "B",
         {"BISCOITO CREAM CRACKER|PCT 400G|4.39", "BISCOITO MAISENA|PCT 400G|4.19",
          "BISCOITO RECHEADO CHOCOLATE|PCT 140G|2.49", "BISCOITO WAFER MORANGO|PCT 140G|2.79",
          "ROSQUINHA DE COCO|PCT 400G|5.29", "BISCOITO AGUA E SAL|PCT 400G|4.29", "BISCOITO AMANTEIGADO|PCT 300G|6.49",
          "TORRADA INTEGRAL|PCT 160G|5.99"}},
        {3,
         "Massas",
         5,
         false,
         false,
         0,
         "1902.19.00",
         "C",
         {"MACARRAO ESPAGUETE|PCT 500G|3.89", "MACARRAO PARAFUSO|PCT 500G|3.99", "MACARRAO PENNE|PCT 500G|4.09",
          "MACARRAO INSTANTANEO GALINHA|PCT 85G|1.59", "LASANHA PRE-COZIDA|CX 500G|7.49",
          "MACARRAO CABELO DE ANJO|PCT 500G|4.19"}},
        {4,
         "Mercearia",
         5,
         false,
         false,
         0,
         "1006.30.21",
         "D",
         {"ARROZ BRANCO TIPO 1|PCT 5KG|27.90", "FEIJAO CARIOCA TIPO 1|PCT 1KG|8.49", "FEIJAO PRETO TIPO 1|PCT 1KG|8.99",
          "ACUCAR CRISTAL|PCT 5KG|22.50", "OLEO DE SOJA|PET 900ML|7.29", "CAFE TORRADO E MOIDO|PCT 500G|17.90",
          "FARINHA DE TRIGO|PCT 1KG|5.49", "SAL REFINADO|PCT 1KG|2.29", "FUBA MIMOSO|PCT 1KG|3.79",
          "MILHO PARA PIPOCA|PCT 500G|4.49", "LEITE EM PO INTEGRAL|LATA 400G|19.90",
          "EXTRATO DE TOMATE|LATA 340G|3.99"}},
        {5,
         "Higiene",
         4,
         false,
         false,
         0,
         "3401.11.90",
         "E",
         {"SABONETE ERVA DOCE|UN 90G|1.99", "CREME DENTAL|TUBO 90G|3.49", "SHAMPOO NEUTRO|FR 350ML|9.90",
          "PAPEL HIGIENICO FOLHA DUPLA|PCT 12X30M|19.90", "DESODORANTE AEROSOL|UN 150ML|12.90",
          "ABSORVENTE COM ABAS|PCT 8UN|4.99"}},
        {6,
         "Limpeza",
         1,
         false,
         false,
         5,
         "3402.20.00",
         "F",
         {"DETERGENTE LIQUIDO NEUTRO|FR 500ML|2.29", "SABAO EM PO|CX 1KG|11.90", "AGUA SANITARIA|FR 1L|3.49",
          "DESINFETANTE LAVANDA|FR 2L|8.90", "AMACIANTE DE ROUPAS|FR 2L|12.49", "ESPONJA DUPLA FACE|PCT 3UN|3.99"}},
        {7,
         "Frios",
         1,
         true,
         false,
         0,
         "0406.10.10",
         "G",
         {"QUEIJO MUSSARELA|KG|39.90", "PRESUNTO COZIDO|KG|29.90", "MORTADELA DEFUMADA|KG|17.90",
          "SALAME TIPO ITALIANO|KG|69.90", "QUEIJO PRATO|KG|42.90", "LINGUICA CALABRESA|KG|24.90"}},
        {8,
         "Carnes",
         3,
         true,
         false,
         0,
         "0207.14.00",
         "H",
         {"COXA E SOBRECOXA DE FRANGO|KG|12.90", "PEITO DE FRANGO|KG|16.90", "CARNE MOIDA BOVINA|KG|32.90",
          "COSTELA SUINA|KG|24.90"}},
    };
    return l;
}

// What invoices() needs to know of a product row. In products_ the entry at index p has sequencial
// p + 1, since both grow together in products(); code that picks a product by index must still
// write sequencial or codigo, not the index.
struct Product {
    int sequencial;
    int codigo;
    int material;
    int line;
    int icmsGroup;
    bool weight;
    int perBox;          // 1 for the unit (fiscal) product
    double price;        // of the sold unit
    double pesoLiquido;  // kg per sold unit
    double ipi;
    QString unit;
};

// The part of a customer row that invoices and titles use later. The full row goes straight to the
// table and is not kept.
struct Customer {
    int code;
    int company;
    QString uf;
    bool freeZone;
    QDate suframaValidUntil;  // invalid when none
    int representative;
    int especieCobranca;
};

// ---------------------------------------------------------------------------------------------

class Generator {
public:
    // firstDay_ reads days_, so days_ has to be declared before it: members are initialised in the
    // order of their declaration, not of this list. issueDays() does not return an empty list, so
    // front() is valid.
    Generator(tavro::db::Connection& c, const DemoOptions& o)
        : conn_(c),
          opt_(o),
          r_(o.seed),
          days_(issueDays(o.until)),
          firstDay_(days_.front()),
          today_(o.until.isValid() ? o.until : kToday)
    {}

    // The order of the calls matters. invoices() draws from the products, customers, drivers,
    // representatives and suppliers that products() and people() have stored, and customers get a
    // representative that people() has created just before them.
    DemoSummary run()
    {
        reference();
        companies();
        products();
        people();
        invoices();
        DemoSummary s;
        // Writers are finished only here, because rows of many tables are written in turn while
        // the invoices are made. The row count is read after finish(), when the table has received
        // its last row.
        for (const auto& [name, w] : writers_) {
            w->finish();
            s[name] = w->rowsWritten();
        }
        return s;
    }

private:
    // Every row gives all columns of its table, in the order of the schema description.
    TableWriter& writer(const std::string& schema, const std::string& table)
    {
        const std::string key = schema + "." + table;
        auto it = writers_.find(key);
        // A writer is made when its table is first used. The map holds pointers, so the reference
        // returned stays valid while further tables are added; callers keep several of these
        // references and call other methods that open more.
        if (it == writers_.end())
            it = writers_.emplace(key, std::make_unique<TableWriter>(conn_, schema, table)).first;
        return *it->second;
    }

    // --- fixed reference data ------------------------------------------------------------------
    void reference()
    {
        auto& est = writer("TAVRO_MAT", "ESTADO");
        for (const auto& s : names::states())
            est.insert({txt(s.uf), txt(s.name), num(s.region), num(s.internalRate)});

        auto& um = writer("TAVRO_MAT", "UNIDADE_MEDIDA");
        for (auto [c, d] : {std::pair{"UN", "Unidade"},
                            {"CX", "Caixa"},
                            {"KG", "Quilograma"},
                            {"FD", "Fardo"},
                            {"SV", "Serviço"},
                            {"PC", "Peça"}})
            um.insert({txt(c), txt(d)});

        auto& nat = writer("TAVRO_FIS", "NATUREZA_OPERACAO");
        for (const auto& n : kNatures)
            nat.insert({num(n.id), txt(n.code), txt(n.text), txt("S")});

        // One classification per product line; products point at it by ID_CLASSIFICACAO_FISCAL.
        auto& cls = writer("TAVRO_FIS", "CLASSIFICACAO_FISCAL");
        for (const auto& l : lines())
            cls.insert({txt(l.classCode), txt(l.ncm), txt(l.name), num(l.id), txt(l.ncm)});

        auto& frete = writer("TAVRO_FIS", "ALIQUOTA_FRETE");
        for (const auto& c : kCompanies)
            for (const auto& s : names::states()) {
                // Inside the company's state the state's own rate applies. From region 3 or 4 to
                // any region other than those two it is 7, and all other pairs have 12. The five
                // companies sit in five different states; a second company in one of them would
                // write the same pairs again.
                const names::State& from = stateOf(QString::fromUtf8(c.uf));
                const double rate = QString::fromUtf8(s.uf) == QString::fromUtf8(c.uf) ? from.internalRate
                                    : (from.region == 3 || from.region == 4) && s.region != 3 && s.region != 4 ? 7
                                                                                                               : 12;
                frete.insert({txt(c.uf), txt(s.uf), num(rate)});
            }

        auto& cat = writer("TAVRO_VEN", "CATEGORIA_PEDIDO");
        for (const auto& c : kCategories)
            cat.insert({num(c.id), txt(c.code), txt(c.text), num(c.livroFiscal), num(c.validaSuframa), num(c.serosa),
                        num(c.icmsFrete), num(c.destaca), num(c.natDentro), num(c.natFora)});

        auto& grp = writer("TAVRO_VEN", "GRUPO_ICMS");
        auto& igrp = writer("TAVRO_VEN", "ITEM_GRUPO_ICMS");
        int ig = 0;
        // One row for each group, region and category: 5 x 5 x 8 = 200 rows. invoices() does not
        // read them back but works its rates out with rules of its own, so a change to the
        // free-zone or service rate here has to be made there too.
        for (const auto& g : kIcmsGroups) {
            grp.insert({num(g.id), txt(g.code), txt(g.text)});
            for (int region = 1; region <= 5; ++region)
                for (const auto& c : kCategories) {
                    // Free-zone sales carry the rate the Art. 84 discount gives back;
                    // gifts and exchanges are taxed like sales.
                    double rate = g.rate[region - 1];
                    if (c.id == VendaZfm)
                        rate = g.id == 3 ? 0 : 7;
                    if (c.id == Servico)
                        rate = 0;
                    igrp.insert({num(++ig), num(g.id), num(region), num(c.id), num(rate), num(g.reducao)});
                }
        }

        auto& reg = writer("TAVRO_VEN", "REGIAO_VENDA");
        const char* regions[] = {"Capital", "Região Metropolitana", "Interior Norte", "Interior Sul",
                                 "Litoral", "Outros Estados"};
        // Gives R01 to R06. people() relies on the positions: a customer in the company's state
        // gets one of regions 1 to 5, and a customer from another state gets region 6, "Outros
        // Estados".
        for (int i = 0; i < 6; ++i)
            reg.insert({num(i + 1), txt(QStringLiteral("R%1").arg(i + 1, 2, 10, QChar('0'))), txt(regions[i])});

        auto& setor = writer("TAVRO_VEN", "SETOR_ENTREGA");
        const char* sectors[] = {"Centro",
                                 "Zona Norte",
                                 "Zona Sul",
                                 "Zona Leste",
                                 "Zona Oeste",
                                 "Distrito Industrial",
                                 "Região Metropolitana",
                                 "Interior - Rota 1",
                                 "Interior - Rota 2",
                                 "Interior - Rota 3",
                                 "Litoral",
                                 "Retira no Depósito"};
        for (int i = 0; i < 12; ++i)
            setor.insert({num(i + 1), num(100 + i * 10), txt(sectors[i])});

        auto& hist = writer("TAVRO_VEN", "HISTORICO_OCORRENCIA");
        const char* histories[] = {"Cliente recusou a mercadoria",
                                   "Mercadoria avariada no transporte",
                                   "Produto com validade vencida",
                                   "Pedido em duplicidade",
                                   "Estabelecimento fechado",
                                   "Divergência de preço",
                                   "Troca por outro produto",
                                   "Canhoto devolvido assinado",
                                   "Cliente solicitou mudança de forma de pagamento"};
        // occurrence() refers to these rows by id, so the order counts: it uses 1 for a refusal, 2
        // or 3 for damaged or expired goods, 7 for an exchange, 8 for a returned receipt and 9 for
        // a change of payment. New reasons belong at the end.
        for (int i = 0; i < 9; ++i)
            hist.insert({num(i + 1), num(10 + i), txt(histories[i])});

        auto& esp = writer("TAVRO_FIN", "ESPECIE_COBRANCA");
        // receivables() treats ids 1 and 2 as bank collection, with a bank number, instructions
        // and a batch, and the others as collected without one. The bank codes of these two rows
        // are repeated in remessa().
        esp.insert({num(1), txt("BB"), txt("Boleto Banco do Brasil"), txt("001")});
        esp.insert({num(2), txt("ITAU"), txt("Boleto Itaú"), txt("341")});
        esp.insert({num(3), txt("CART"), txt("Carteira"), null});
        esp.insert({num(4), txt("CH"), txt("Cheque pré-datado"), null});
        esp.insert({num(5), txt("DEP"), txt("Depósito em conta"), txt("237")});

        // receivables() uses two of these ids directly: 1 for the instalments of an invoice and 4
        // for an advance on the order.
        auto& et = writer("TAVRO_FIN", "ESPECIE_TITULO");
        et.insert({num(1), txt("DP"), txt("Duplicata")});
        et.insert({num(2), txt("NF"), txt("Nota fiscal")});
        et.insert({num(3), txt("CH"), txt("Cheque")});
        et.insert({num(4), txt("AD"), txt("Adiantamento")});

        auto& tab = writer("TAVRO_VEN", "TABELA_PRECO");
        // products() writes its selling prices under table 1 and its guideline prices under table
        // 2.
        tab.insert({num(1), txt("Tabela de preços de venda"), day(QDate(2025, 1, 1))});
        tab.insert({num(2), txt("Pauta fiscal de ICMS"), day(QDate(2025, 1, 1))});

        auto& cfg = writer("TAVRO", "CONFIG_TAVRO");
        cfg.insert(
            {num(1), txt("METODO_C"), txt("BO"), num(2), txt("QUENALO"), num(1), num(1), num(30), txt("2025.12")});
    }

    void companies()
    {
        auto& emp = writer("TAVRO_FIS", "EMPRESA");
        auto& par = writer("TAVRO_VEN", "PARAMETRO_VENDA");
        for (const Company& c : kCompanies) {
            const names::State& st = stateOf(QString::fromUtf8(c.uf));
            Address a = address(r_, st);
            // The random address supplies street, number and postal code, but its city is replaced
            // by the fixed one of kCompanies, so that the city and the area code of the phone
            // numbers agree.
            a.city = QString::fromUtf8(c.city);
            const QString site = QString::fromUtf8(c.fantasy).toLower();
            emp.insert({num(c.code), registeredName(c.name), registeredName(c.fantasy), txt(a.street), txt(a.number),
                        txt("Distrito Industrial"), txt(a.city), txt(a.uf), txt(a.cep), txt(cnpj(r_)),
                        txt(digits(r_, 12)), txt(phone(r_, c.ddd)), txt(phone(r_, c.ddd)),
                        txt("fiscal@" + site + ".com.br"), txt(c.activity),
                        V(companyLogo(c.code, QString::fromUtf8(c.fantasy)))});
            // The settings differ on purpose from company to company by code: the first is on for
            // 1, 3 and 5, the second for 4 alone, the third is 0 for 3 and 100 for the others, and
            // the last is on for 1 and 5. To see a setting at work, choose a company that has it.
            par.insert({num(c.code), num(c.code % 2), num(c.code == 4 ? 1 : 0), num(c.code == 3 ? 0 : 100),
                        num(c.code == 1 || c.code == 5 ? 1 : 0)});
        }
    }

    void products()
    {
        auto& mat = writer("TAVRO_MAT", "MATERIAL");
        auto& pro = writer("TAVRO_VEN", "PRODUTO");
        auto& preco = writer("TAVRO_VEN", "ITEM_PRECO");
        int material = 0, seq = 0, priceRow = 0;
        for (const Line& l : lines()) {
            int itemNo = 0;
            for (const char* spec : l.items) {
                const QStringList parts = QString::fromUtf8(spec).split('|');
                const double unitPrice = parts[2].toDouble();
                ++material;
                ++itemNo;
                const QString unit = l.weight ? "KG" : "UN";
                // There are no weights in the article list, so one is made up from the price: 45 g
                // for each unit of currency, rounded to the gram and never under 50 g. A price of
                // 7.49 gives 337.05, hence 0.337 kg. Articles sold by weight count as 1 kg, so
                // that their price is the price of a kilogram.
                const double peso = l.weight ? 1.0 : std::max(0.05, std::round(unitPrice * 45.0) / 1000.0);
                mat.insert({num(material), txt(parts[0]), txt(unit), num(peso), num(peso * 1.05)});
                const QString cst = l.icmsGroup == 2   ? "060"
                                    : l.icmsGroup == 3 ? "040"
                                    : l.icmsGroup == 4 ? "020"
                                                       : "000";
                // The unit product carries the fiscal data; a box of the same material is sold beside it.
                std::vector<int> boxes = {1};
                // The box size follows from the article's place in its line: the first gets 12,
                // the second 24, the third 6, and then again from the start. Articles sold by
                // weight have the unit product only.
                if (!l.weight)
                    boxes.push_back(itemNo % 3 == 0 ? 6 : itemNo % 3 == 1 ? 12 : 24);
                for (int perBox : boxes) {
                    ++seq;
                    Product p;
                    p.sequencial = seq;
                    p.codigo = 10000 + l.id * 1000 + itemNo * 10 + (perBox == 1 ? 0 : 1);
                    p.material = material;
                    p.line = l.id;
                    p.icmsGroup = l.icmsGroup;
                    p.weight = l.weight;
                    p.perBox = perBox;
                    // A box costs 3 % less than its units: 7.49 x 12 x 0.97 = 87.1836, so 87.18.
                    // The unit price is left as it is.
                    p.price = cents(unitPrice * perBox * (perBox > 1 ? 0.97 : 1.0));
                    p.pesoLiquido = peso * perBox;
                    p.ipi = l.ipi;
                    p.unit = perBox == 1 ? unit : "CX";
                    const QString pack = perBox == 1 ? parts[1] : QStringLiteral("CX %1X%2").arg(perBox).arg(parts[1]);
                    pro.insert({num(p.sequencial), num(p.codigo), num(material), num(perBox), txt(parts[0]), txt(pack),
                                txt(p.unit), txt(l.ncm), txt(l.classCode), txt(cst), num(l.id), num(l.icmsGroup),
                                num(l.pisCofins ? 1 : 0), num(l.id), num(p.pesoLiquido), num(p.pesoLiquido * 1.05),
                                num(l.ipi), num(1)});
                    preco.insert({num(++priceRow), num(1), num(seq), num(p.price)});
                    // The guideline price: above the selling price for some products,
                    // below for others, none (or zero) for the rest.
                    const int mode = int(r_.between(0, 4));
                    if (mode <= 1)
                        preco.insert({num(++priceRow), num(2), num(seq), num(cents(p.price * r_.real(1.05, 1.30)))});
                    else if (mode == 2)
                        preco.insert({num(++priceRow), num(2), num(seq), num(cents(p.price * r_.real(0.70, 0.95)))});
                    else if (mode == 3)
                        preco.insert({num(++priceRow), num(2), num(seq), num(0)});
                    products_.push_back(p);
                }
            }
        }
    }

    void people()
    {
        const int n = opt_.invoices;
        auto& ent = writer("TAVRO_VEN", "ENTIDADE");
        auto& fun = writer("TAVRO_RH", "FUNCIONARIO");
        auto& tra = writer("TAVRO_VEN", "TRANSPORTADORA");
        int entity = 0;

        // Drivers: a few per company; one has no entity record (no phone on the load).
        for (int c = 1; c <= kCompanyCount; ++c)
            for (int k = 0; k < 5; ++k) {
                // Company 2 has drivers 201 to 205. The representatives below are numbered the
                // same way in a table of their own, so a code such as 201 means a different person
                // in each.
                const int code = c * 100 + k + 1;
                const QString name = personName(r_).toUpper();
                V ent_id = null;
                // The counter goes up only for drivers who get an entity, so the five companies
                // use entity ids 1 to 20 and the carriers go on from 21.
                if (k != 4) {
                    ++entity;
                    ent.insert({num(entity), num(5000 + entity), txt(name), txt(phone(r_, kCompanies[c - 1].ddd)), null,
                                txt("F")});
                    ent_id = num(entity);
                }
                fun.insert({num(code), ent_id, txt(name), txt(cpf(r_)), txt("Motorista"), txt(digits(r_, 11)),
                            txt(k % 2 ? "D" : "E"), day(QDate(2015 + k, 3 + c, 10)), num(1)});
                drivers_[c].push_back(code);
            }
        // Carriers.
        const char* carrierNames[] = {"Transportadora Rápido Sul", "Expresso Minas Cargas", "TransAmazônia Logística",
                                      "Rodoviário Nordeste",       "Translitoral Cargas",   "Via Norte Transportes",
                                      "Expresso Paulista",         "Cargas Serra Verde",    "TransBrasil Encomendas",
                                      "Logística Três Fronteiras", "Rodonaves Interior",    "Expresso Capixaba"};
        // Ids 1 to 12, the range from which invoices() draws a carrier. Each fourth carrier lacks
        // the second phone and each fifth the plate, so both columns also occur empty.
        for (int t = 1; t <= 12; ++t) {
            const names::State& st =
                names::states()[size_t(r_.between(0, static_cast<long long>(names::states().size()) - 1))];
            const Address a = address(r_, st);
            ++entity;
            const QString name = (QString::fromUtf8(carrierNames[t - 1]) + (t % 3 ? " Ltda" : " S.A.")).toUpper();
            ent.insert({num(entity), num(7000 + t), txt(name), txt(phone(r_, 11 + t)), null, txt("J")});
            tra.insert({num(t), num(entity), txt(name), txt(a.street), txt(a.number), txt(a.district), txt(a.city),
                        txt(a.uf), txt(a.cep), txt(cnpj(r_)), txt(digits(r_, 12)), txt(phone(r_, 11 + t)),
                        t % 4 ? txt(phone(r_, 11 + t)) : null, t % 5 ? txt(plate(r_)) : null, num(1)});
        }

        auto& rep = writer("TAVRO_FIN", "REPRESENTANTE");
        for (int c = 1; c <= kCompanyCount; ++c)
            for (int k = 0; k < 6; ++k) {
                const int code = c * 100 + k + 1;
                const QString name = personName(r_).toUpper();
                // The first five alternate between kinds 1 and 2, and the sixth is of kind 3, with
                // 1.5 where the others have 3.
                const int tipo = k == 5 ? 3 : 1 + k % 2;  // one "marchant" per company
                rep.insert({num(code), txt(name), txt(name.section(' ', 0, 0) + " " + name.section(' ', -1)),
                            txt(phone(r_, kCompanies[c - 1].ddd)), null, num(tipo), num(tipo == 3 ? 1.5 : 3), num(1)});
                representatives_[c].push_back(code);
            }

        // Customers: legal and natural persons, state-exempt ones, free-zone ones
        // whose registration is valid past some invoices and expired before others.
        auto& cli = writer("TAVRO_FIN", "CLIENTE");
        // One customer for six invoices, within limits: 3000 invoices give 500 customers, 300
        // would give 50 and are raised to 60, and 60000 are held at 8000. As customers are dealt
        // out in turn to the five companies, the lower limit also guarantees each at least twelve,
        // so invoices() does not draw from an empty pool.
        const int customers = std::clamp(n / 6, 60, 8000);
        for (int k = 1; k <= customers; ++k) {
            Customer c;
            c.code = 1000 + k;
            c.company = 1 + (k - 1) % kCompanyCount;
            const Company& home = kCompanies[c.company - 1];
            // Mostly in the company's state, some next door, the Manaus company sells across the free zone.
            const names::State* st = &stateOf(QString::fromUtf8(home.uf));
            // For company 4, 35 in 100 customers come from one of the five listed states. The rest
            // fall through to the next test, which gives 20 in 100 a state drawn from the whole
            // list; that may again be the home state.
            if (c.company == 4 && r_.chance(0.35)) {
                static const char* zone[] = {"AC", "AP", "RO", "RR", "AM"};
                st = &stateOf(QString::fromUtf8(r_.pick(zone)));
            } else if (r_.chance(0.2)) {
                st = &names::states()[size_t(r_.between(0, static_cast<long long>(names::states().size()) - 1))];
            }
            c.uf = QString::fromUtf8(st->uf);
            // Being in a free-zone state is not enough: one customer in five there is left without
            // the registration, so code has to look at the customer and not at the state.
            c.freeZone = st->freeZone && r_.chance(0.8);
            if (c.freeZone)
                c.suframaValidUntil = firstDay_.addDays(r_.between(-120, 500));
            const bool legal = r_.chance(0.75);
            const Address a = address(r_, *st);
            QString razao, fantasia, doc, ie;
            if (legal) {
                fantasia =
                    QString::fromUtf8(r_.pick(names::kShopKinds)) + ' ' + QString::fromUtf8(r_.pick(names::kShopNames));
                razao = fantasia + ' ' + QString::fromUtf8(r_.pick(names::kSurnames)) + ' ' +
                        QString::fromUtf8(r_.pick(names::kCompanySuffixes));
                doc = cnpj(r_);
                // Twelve in 100 firms are exempt, and the others get a number of 9 to 13 digits.
                // For a natural person below, the field is either the word for exempt or empty,
                // and the empty text is written as null.
                ie = r_.chance(0.12) ? QStringLiteral("ISENTO") : digits(r_, 9 + int(r_.between(0, 4)));
            } else {
                razao = personName(r_);
                fantasia = razao.section(' ', 0, 0) + " - " + QString::fromUtf8(r_.pick(names::kShopKinds));
                doc = cpf(r_);
                ie = r_.chance(0.7) ? QStringLiteral("ISENTO") : QString();
            }
            // The index 0 to 5 fits the six representatives made for each company above; a change
            // to that number has to be made here as well.
            c.representative = representatives_[c.company][size_t(r_.between(0, 5))];
            c.especieCobranca = int(r_.between(1, 5));
            const int ddd = 11 + int(r_.between(0, 88));
            // The values are worked out from left to right, as a braced list requires, so the
            // draws inside it happen in column order. Moving a column that draws also changes the
            // data that a given seed produces.
            cli.insert({num(c.code),
                        registeredName(razao),
                        registeredName(fantasia),
                        txt(legal ? "J" : "F"),
                        txt(doc),
                        ie.isEmpty() ? null : txt(ie),
                        txt(a.street),
                        txt(a.number),
                        r_.chance(0.2) ? txt(QStringLiteral("Loja %1").arg(r_.between(1, 20))) : null,
                        txt(a.district),
                        txt(a.city),
                        txt(a.uf),
                        txt(a.cep),
                        txt(phone(r_, ddd)),
                        r_.chance(0.3) ? txt(phone(r_, ddd)) : null,
                        r_.chance(0.6) ? txt(QStringLiteral("compras%1@cliente.com.br").arg(c.code)) : null,
                        c.freeZone ? txt(digits(r_, 9)) : null,
                        c.freeZone ? day(c.suframaValidUntil) : null,
                        num(c.uf == QString::fromUtf8(home.uf) ? r_.between(1, 5) : 6),
                        num(c.representative),
                        num(cents(r_.real(2000, 80000))),
                        day(firstDay_.addDays(-r_.between(30, 3000))),
                        num(1)});
            customers_[c.company].push_back(c);
        }

        auto& forn = writer("TAVRO_MAT", "FORNECEDOR");
        const char* industries[] = {"Indústria de Bebidas", "Alimentos",         "Moinho",     "Laticínios",
                                    "Frigorífico",          "Indústria Química", "Torrefação", "Cerealista"};
        for (int k = 1; k <= 40; ++k) {
            const names::State& st =
                names::states()[size_t(r_.between(0, static_cast<long long>(names::states().size()) - 1))];
            const Address a = address(r_, st);
            // Each tenth supplier is a natural person: it gets a personal name, an eleven-digit
            // tax number and the exempt mark, and its first name stands in for the trade name.
            const bool legal = k % 10 != 0;
            const QString fantasia =
                QString::fromUtf8(r_.pick(industries)) + ' ' + QString::fromUtf8(r_.pick(names::kShopNames));
            const QString razao =
                legal ? fantasia + ' ' + QString::fromUtf8(r_.pick(names::kCompanySuffixes)) : personName(r_);
            forn.insert({num(500 + k), registeredName(razao),
                         registeredName(legal ? fantasia : razao.section(' ', 0, 0)), txt(legal ? "J" : "F"),
                         txt(legal ? cnpj(r_) : cpf(r_)), txt(legal ? digits(r_, 12) : QStringLiteral("ISENTO")),
                         txt(a.street), txt(a.number), txt(a.district), txt(a.city), txt(a.uf), txt(a.cep),
                         txt(phone(r_, 11 + int(r_.between(0, 88)))), null,
                         txt(QStringLiteral("vendas%1@fornecedor.com.br").arg(k)), num(1)});
            suppliers_.push_back(500 + k);
        }
    }

    // --- invoices ------------------------------------------------------------------------------
    struct Load {
        // Zero means that the company has not opened a load yet; the numbers themselves start at 1
        // and run across all companies.
        int sequencial = 0;
        int count = 0;
        // Drawn anew for each load, from 4 to 16 invoices.
        int capacity = 0;
        QDate date;
        QString note;  // load-wide observation every invoice of the load carries
    };

    // Writes each invoice together with what belongs to it: order, load, items, discounts,
    // services, observations, returns, titles and reports. One pass of the loop makes one invoice.
    // The invoice row comes after its items, as its totals are known only then; the parts carry
    // the number in seqNota, which is the loop counter.
    void invoices()
    {
        auto& nota = writer("TAVRO_MAT", "NOTA_SAIDA");
        auto& pedido = writer("TAVRO_VEN", "PEDIDO");
        auto& item = writer("TAVRO_VEN", "ITEM_SAIDA_PRODUTO");
        auto& desconto = writer("TAVRO_MAT", "NOTA_SAIDA_DESCONTO");
        auto& servico = writer("TAVRO_MAT", "ITEM_NOTA_SERVICO");
        auto& obs = writer("TAVRO_MAT", "NOTA_SAIDA_OBSERVACAO");
        auto& romaneio = writer("TAVRO_VEN", "ROMANEIO");
        auto& devolucao = writer("TAVRO_VEN", "DEVOLUCAO_CLIENTE_NOTA");

        const int n = opt_.invoices;
        // Each company numbers its invoices on its own from 10001, so a number is unique only
        // together with the company. Cancelled invoices use up a number too.
        int nextNumber[kCompanyCount + 1];
        for (int c = 1; c <= kCompanyCount; ++c)
            nextNumber[c] = 10001;
        // One open load for each company, indexed by its code. Invoices come in date order, so a
        // load of an earlier day is not needed again once it has been replaced.
        Load loads[kCompanyCount + 1];
        int loadSeq = 0, pedidoSeq = 0, itemSeq = 0, descSeq = 0, servSeq = 0, obsSeq = 0, devSeq = 0;
        const std::vector<QDate>& days = days_;

        // A hundred reports over the run, however many invoices it writes.
        const int reportEvery = std::max(1, n / 100);
        for (int i = 1; i <= n; ++i) {
            if (opt_.progress && (i % reportEvery == 0 || i == n))
                opt_.progress(i, n);
            // With a last day the spread is counted from it, so that the last
            // invoice is issued on it however few there are.
            const QDate issue = opt_.until.isValid()
                                    ? days[size_t(kWorkingDays - 1 - (long long)(n - i) * kWorkingDays / n)]
                                    : days[size_t((long long)(i - 1) * kWorkingDays / n)];
            const int company = 1 + int(r_.between(0, 99) % kCompanyCount);
            const Company& comp = kCompanies[company - 1];
            const int number = nextNumber[company]++;

            // Who the invoice goes to and why.
            const bool toSupplier = r_.chance(0.03);
            const Customer* customer = nullptr;
            int category;
            if (toSupplier) {
                category = DevolucaoFornecedor;
            } else {
                const auto& pool = customers_[company];
                customer = &pool[size_t(r_.between(0, static_cast<long long>(pool.size()) - 1))];
                const int roll = int(r_.between(0, 99));
                // The free-zone benefit applies to goods coming from another state.
                if (customer->freeZone && customer->uf != QString::fromUtf8(comp.uf) && roll < 80)
                    category = VendaZfm;
                else if (roll < 55)
                    category = Venda;
                else if (roll < 67)
                    category = VendaSt;
                else if (roll < 77)
                    category = VendaSerosa;
                else if (roll < 86)
                    category = Bonificacao;
                else if (roll < 93)
                    category = Troca;
                else if (roll < 96)
                    category = Servico;
                else
                    category = Venda;
            }
            const Category& cat = kCategories[category - 1];
            // False for a return to a supplier, since there is no customer to compare; such an
            // invoice takes the inside nature and region 3.
            const bool interstate = customer && customer->uf != QString::fromUtf8(comp.uf);
            const int nature = interstate ? cat.natFora : cat.natDentro;
            const int region = customer ? stateOf(customer->uf).region : 3;

            // Situation.
            const int sroll = int(r_.between(0, 99));
            // Of 100 invoices, 7 get C, 2 get R, 6 get G and 85 get I. C and R count as cancelled
            // below. G keeps the invoice out of a load and leaves its second date empty, and both
            // cancelled ones and G stay without titles.
            const char* situacao = sroll < 7 ? "C" : sroll < 9 ? "R" : sroll < 15 ? "G" : "I";
            const bool cancelled = situacao[0] == 'C' || situacao[0] == 'R';

            // Order and load.
            const bool hasOrder = customer && r_.chance(0.93);
            // The draw comes last, so it is made only when the other conditions hold. An invoice
            // without an order is not put on a load.
            const bool inLoad = customer && hasOrder && situacao[0] != 'G' && r_.chance(0.88);
            V romaneioId = null, ordem = null;
            if (inLoad) {
                Load& l = loads[company];
                // A new load starts for the company's first invoice, when the open one is full and
                // when the day changes, so the invoices of a load share company and date. The
                // entry is reused in place: count, capacity, date and note must all be set again,
                // or they would carry over from the last load.
                if (l.sequencial == 0 || l.count >= l.capacity || l.date != issue) {
                    l.sequencial = ++loadSeq;
                    l.count = 0;
                    l.capacity = int(r_.between(4, 16));
                    l.date = issue;
                    romaneio.insert({num(l.sequencial), num(company), day(issue, 6, 30),
                                     num(r_.pick(drivers_[company])), r_.chance(0.9) ? num(r_.between(1, 12)) : null,
                                     txt(plate(r_)), txt(r_.chance(0.3) ? "C" : "N"), txt("F")});
                    l.note = r_.chance(0.3) ? QStringLiteral("Carga conferida e lacrada no depósito") : QString();
                }
                // Counted before it is read, so the positions on a load run from 1 up to its
                // capacity.
                ++l.count;
                romaneioId = num(l.sequencial);
                ordem = num(l.count);
            }
            V pedidoId = null;
            const int especieCobranca = customer ? customer->especieCobranca : 3;
            if (hasOrder) {
                // pedidoSeq keeps this order's id until the end of the pass, where receivables()
                // gets it. It belongs to this invoice only if hasOrder is true; otherwise it is
                // still the id of an earlier order.
                pedidoId = num(++pedidoSeq);
                const QDate orderDay = issue.addDays(-r_.between(0, 4));
                const char* cond[] = {"28 DIAS",    "28/35/42 DIAS", "À VISTA",
                                      "30/60 DIAS", "21 DIAS",       "30/60/90/120 DIAS"};
                pedido.insert({pedidoId, num(200000 + pedidoSeq), num(company), num(customer->code),
                               num(customer->representative), r_.chance(0.95) ? num(especieCobranca) : null,
                               num(category), romaneioId, day(orderDay, int(r_.between(8, 17)), int(r_.between(0, 59))),
                               txt(r_.pick(cond)), null});
            }

            // Items: most invoices short, one in ten long (22 to 38), a few near the limit.
            int itemCount = 0;
            // A service invoice has no goods. Its item list stays empty, and the code below has to
            // cope with product totals of zero.
            if (category != Servico) {
                const int iroll = int(r_.between(0, 99));
                itemCount = iroll < 10   ? int(r_.between(22, 38))
                            : iroll < 11 ? int(r_.between(39, 45))
                                         : int(r_.between(1, r_.chance(0.5) ? 8 : 21));
            }
            double totalProdutos = 0, totalIpi = 0, pesoLiquido = 0, baseSt = 0, icmsSt = 0;
            int volumes = 0;
            std::vector<int> chosen;
            const int seqNota = i;
            // Draws until enough different products are found. This ends only because there are
            // more products than items asked for: the lines above give 106 products and the
            // longest invoice has 45 items. A much shorter product list would make the loop run on
            // for ever.
            while (int(chosen.size()) < itemCount) {
                const int p = int(r_.between(0, static_cast<long long>(products_.size()) - 1));
                if (std::find(chosen.begin(), chosen.end(), p) == chosen.end())
                    chosen.push_back(p);
            }
            int seqItem = 0;
            for (int p : chosen) {
                const Product& prod = products_[size_t(p)];
                // For goods sold by weight the quantity is just a number of pieces; the weight is
                // drawn apart from it, and price and value follow the weight. For other goods the
                // weight follows from the quantity.
                const double qty = double(r_.between(1, prod.perBox > 1 ? 20 : 48));
                const double peso = prod.weight ? cents(r_.real(0.5, 25.0)) : cents(qty * prod.pesoLiquido);
                const double unitPrice = cents(prod.price * r_.real(0.92, 1.08));
                const double disc = r_.chance(0.15) ? double(r_.between(1, 10)) : 0.0;
                const double base = prod.weight ? peso * unitPrice : qty * unitPrice;
                // Twelve units at 7.49 make 89.88; less 10 % that is 80.892, written as 80.89.
                const double lineValue = cents(base - base * disc / 100.0);
                const IcmsGroup& g = kIcmsGroups[prod.icmsGroup - 1];
                // The rate is settled in steps, and later ones override earlier ones: first the
                // free zone, services or the group's rate for the region, then the customer's
                // state rate for sales inside the state, then 12 for a return to a supplier, and
                // last the special 4. The region index is region - 1, as in kIcmsGroups.
                double rate = category == VendaZfm ? (g.id == 3 ? 0 : 7) : category == Servico ? 0 : g.rate[region - 1];
                if (!interstate && customer && category != VendaZfm && g.id != 3 && g.id != 5)
                    rate = stateOf(customer->uf).internalRate;
                if (toSupplier)
                    rate = 12;
                // Now and then the item's rate differs from its group's (a special regime).
                if (rate > 0 && r_.chance(0.04))
                    rate = 4;
                const double ipi = category == Bonificacao || category == Troca ? 0 : prod.ipi;
                const double valorIpi = cents(lineValue * ipi / 100.0);
                item.insert({num(++itemSeq), num(seqNota), num(++seqItem), num(prod.sequencial), num(nature),
                             txt(prod.weight ? "P" : "Q"), num(qty), num(peso), num(unitPrice), num(disc), num(rate),
                             num(ipi), num(valorIpi)});
                totalProdutos += lineValue;
                totalIpi += valorIpi;
                pesoLiquido += prod.weight ? peso : qty * prod.pesoLiquido;
                volumes += int(qty);
                // Depends on the product's group and not on the order category, so an ordinary
                // sale of drinks has the tax as well. For a line of 100.00 at 12 %, the base is
                // 135.00 and the tax 135 x 0.18 - 12 = 12.30: the tax on the raised value less the
                // tax already on the line.
                if (g.id == 2) {
                    baseSt += cents(lineValue * 1.35);
                    icmsSt += cents(lineValue * 1.35 * 0.18 - lineValue * rate / 100.0);
                }
            }
            // The lines are already rounded; this removes the small binary error that adding them
            // leaves.
            totalProdutos = cents(totalProdutos);

            // Discounts.
            double descontos = 0;
            // Each discount is taken from the full product total and not from what earlier ones
            // left: 7 % and 5 % of 1000.00 give 70.00 and 50.00, together 120.00. One row in ten
            // lacks the percentage, so a reader has to rely on the amount.
            auto discount = [&](const char* tipo, double pct) {
                const double v = cents(totalProdutos * pct / 100.0);
                desconto.insert({num(++descSeq), num(seqNota), txt(tipo), r_.chance(0.1) ? null : num(pct), num(v)});
                descontos += v;
            };
            if (category == VendaZfm && itemCount > 0)
                discount("SF", 7);
            // The four kinds are drawn apart from each other, so an invoice may carry several at
            // once, and a free-zone sale may have them on top of its 7 %.
            if (itemCount > 0 && !toSupplier) {
                if (r_.chance(0.10))
                    discount("PR", double(r_.between(2, 8)));
                if (r_.chance(0.05))
                    discount("ES", double(r_.between(3, 12)));
                if (r_.chance(0.08))
                    discount("CO", double(r_.between(1, 5)));
                if (r_.chance(0.03))
                    discount("TR", double(r_.between(5, 15)));
            }

            // Services.
            double servicos = 0;
            // A service invoice gets one to three services, so it does not end up without any
            // position. Four in 100 other customer invoices have services beside their goods.
            if (category == Servico || (customer && r_.chance(0.04))) {
                const char* services[] = {"Montagem de expositor no ponto de venda",
                                          "Serviço de reposição e merchandising", "Locação de refrigerador expositor",
                                          "Frete de entrega programada", "Treinamento de equipe de vendas do cliente"};
                const int count = int(r_.between(1, 3));
                for (int k = 0; k < count; ++k) {
                    const double qty = double(r_.between(1, 4));
                    const double unit = cents(r_.real(80, 900));
                    const double total = cents(qty * unit);
                    // About half the services point at a product, through its codigo and not
                    // through the sequencial that the items use.
                    const bool linked = r_.chance(0.5);
                    servico.insert(
                        {num(++servSeq), num(seqNota),
                         linked ? num(products_[size_t(r_.between(0, static_cast<long long>(products_.size()) - 1))]
                                          .codigo)
                                : null,
                         txt(r_.pick(services)), txt("SV"), txt("090"), num(qty), num(0), num(unit), num(total)});
                    servicos += total;
                }
            }

            // Freight and totals.
            const bool carrier = !toSupplier && r_.chance(0.6);
            // The kind F occurs only with a carrier, and only F brings a freight amount; without a
            // carrier the kind is C and the freight zero.
            const char* tipoFrete = carrier ? (r_.chance(0.6) ? "C" : "F") : "C";
            const double frete = carrier && tipoFrete[0] == 'F' ? cents(r_.real(30, 450)) : 0.0;
            const double despesas = r_.chance(0.05) ? cents(r_.real(5, 60)) : 0.0;
            // Goods of 1000.00 with 50.00 freight, 40.00 IPI, 12.30 substitution tax and 70.00
            // discount come to 1032.30. This is the sum that receivables() splits into
            // instalments.
            const double valorTotal =
                cents(totalProdutos + servicos + frete + despesas + totalIpi + icmsSt - descontos);

            // Observation lines.
            QStringList obsLines, bodyLines;
            // Each text is stored twice: as a row of its own and in one of two lists that are
            // joined into the invoice row below. Kind 2 goes to the second list, other kinds to
            // the first. The row number counts both lists before the text is added, so it runs
            // from 1 without gaps over the whole invoice.
            auto observation = [&](int tipo, const QString& text, const V& valor) {
                obs.insert({num(++obsSeq), num(seqNota), num(obsLines.size() + bodyLines.size() + 1), num(tipo),
                            txt(text), valor});
                (tipo == 2 ? bodyLines : obsLines) << text;
            };
            if (category == VendaZfm && itemCount > 0) {
                observation(1, "Isento de ICMS conforme Art. 84 do anexo I do RICMS", null);
                observation(2, QStringLiteral("Desconto ICMS Zona Franca (7%)"), num(cents(totalProdutos * 0.07)));
            }
            if (category == VendaSt)
                observation(1, "ICMS retido por substituição tributária conforme legislação vigente", null);
            if (category == Bonificacao)
                observation(1, "Mercadoria em bonificação, sem valor comercial", null);
            if (r_.chance(0.1))
                observation(2, "Entregar no período da manhã", null);
            // The company's entry still holds the load this invoice has just joined, since the
            // next load is opened by a later pass at the earliest.
            if (inLoad && !loads[company].note.isEmpty())
                observation(3, loads[company].note, null);
            if (customer && r_.chance(0.05))
                observation(1, "Pedido sujeito a conferência no recebimento", null);

            // Drawn for cancelled and other invoices alike; only the cancelled ones use it, with 1
            // to 20 hours added.
            const QDateTime cancelAt = QDateTime(issue, QTime(int(r_.between(9, 18)), int(r_.between(0, 59)), 0));
            const char* users[] = {"MARIA.SILVA", "JOAO.SOUZA", "FATURAMENTO", "ANA.COSTA", "SUPERVISOR"};
            // All values are known by now, so the row needs no later update. Customer and supplier
            // exclude each other: one of the two columns is null on each invoice. The volume count
            // is a quarter of the pieces but at least 1, which also covers invoices without goods.
            nota.insert({num(seqNota),
                         num(number),
                         num(company),
                         txt("NF-e"),
                         txt("1"),
                         day(issue),
                         situacao[0] == 'G' ? null : day(issue, int(r_.between(7, 18)), int(r_.between(0, 59))),
                         customer ? num(customer->code) : null,
                         toSupplier ? num(r_.pick(suppliers_)) : null,
                         pedidoId,
                         num(category),
                         romaneioId,
                         ordem,
                         carrier ? num(r_.between(1, 12)) : null,
                         num(nature),
                         txt(situacao),
                         cancelled ? V(cancelAt.addSecs(3600 * r_.between(1, 20))) : null,
                         cancelled ? txt(r_.pick(users)) : null,
                         txt(hasOrder ? "A" : "M"),
                         num(totalProdutos),
                         num(valorTotal),
                         num(frete),
                         num(despesas),
                         num(cents(descontos)),
                         num(cents(totalIpi)),
                         num(cents(baseSt)),
                         num(cents(icmsSt)),
                         txt(tipoFrete),
                         num(std::max(1, volumes / 4)),
                         txt(itemCount ? "CAIXA" : "VOLUME"),
                         txt(QString::fromUtf8(comp.fantasy).toUpper()),
                         num(cents(pesoLiquido * 1.05)),
                         num(cents(pesoLiquido)),
                         num(r_.chance(0.05) ? r_.between(5, 30) : 0),
                         company == 4 ? txt(QStringLiteral("AM%1").arg(digits(r_, 9))) : null,
                         obsLines.isEmpty() ? null : txt(obsLines.join("\r\n")),
                         bodyLines.isEmpty() ? null : txt(bodyLines.join("\r\n"))});

            if (situacao[0] == 'I' && customer && r_.chance(0.08)) {
                const char* motivos[] = {"Mercadoria avariada", "Pedido em duplicidade", "Produto vencido",
                                         "Cliente desistiu"};
                devolucao.insert({num(++devSeq), num(seqNota), day(issue.addDays(r_.between(1, 20))),
                                  num(cents(valorTotal * r_.real(0.05, 1.0))), txt(r_.pick(motivos))});
            }
            // Titles need an order, as each is tied to one, and an invoice that stands. Gifts and
            // exchanges are not charged.
            if (customer && hasOrder && !cancelled && situacao[0] != 'G' && category != Bonificacao &&
                category != Troca)
                receivables(company, seqNota, pedidoSeq, number, issue, valorTotal, *customer, especieCobranca);
            if (situacao[0] == 'I' && customer && r_.chance(0.07))
                occurrence(seqNota, romaneioId, issue, chosen);
        }
    }

    void receivables(int company, int nota, int pedido, int number, const QDate& issue, double total,
                     const Customer& customer, int especieCobranca)
    {
        auto& tit = writer("TAVRO_FIN", "TITULO_RECEBER");
        auto& rel = writer("TAVRO_FIN", "RELACIONAMENTO_TITULO_RECEBER");
        auto& baixa = writer("TAVRO_FIN", "BAIXA_TITULO_RECEBER");
        auto& instr = writer("TAVRO_FIN", "INSTRUCAO_TITULO");

        const bool bank = especieCobranca == 1 || especieCobranca == 2;
        // Writes one title with its payment, its link to order and invoice and, for bank
        // collection, its instructions. notaRef is null for a title that belongs to the order
        // alone.
        auto oneTitle = [&](const QString& numero, double valor, const QDate& due, int especieTitulo,
                            const V& notaRef) {
            const int t = ++tituloSeq_;
            V tipoBaixa = null, dataBaixa = null;
            double paid = 0;
            // Only a title due before today_ can have a payment: 70 in 100 are paid in full, 12 in
            // part and 18 are left open and overdue.
            if (due < today_) {
                const int roll = int(r_.between(0, 99));
                if (roll < 70)
                    paid = valor;
                else if (roll < 82)
                    paid = cents(valor * r_.real(0.2, 0.8));
            }
            if (paid > 0) {
                const QDate when = due.addDays(r_.between(-5, 12));
                baixa.insert({num(++baixaSeq_), num(t), day(when), num(paid), txt(bank ? "BCO" : "CX")});
                // A part payment gets its row, but the title keeps its payment columns empty. An
                // open title is therefore one without a payment date, even if money has come in.
                if (paid >= valor) {
                    tipoBaixa = txt(bank ? "BCO" : "CX");
                    dataBaixa = day(when);
                }
            }
            tit.insert({num(t), num(company), num(customer.code), txt(numero),
                        bank ? txt(QStringLiteral("%1%2").arg(company).arg(t, 10, 10, QChar('0'))) : null,
                        num(especieTitulo), num(especieCobranca), day(issue), day(due), num(valor), tipoBaixa,
                        dataBaixa});
            rel.insert({num(++relSeq_), num(t), num(pedido), notaRef});
            if (bank) {
                // Registration goes out with the week's remittance; some titles get
                // a later instruction still waiting for one.
                instr.insert({num(++instrSeq_), num(t), num(remessa(company, especieCobranca, issue)), txt("01"),
                              txt("Entrada de título"), day(issue)});
                // Seven days later falls into the following week, so remessa() gives a different
                // batch from that of the registration.
                if (r_.chance(0.15))
                    instr.insert({num(++instrSeq_), num(t), num(remessa(company, especieCobranca, issue.addDays(7))),
                                  txt("06"), txt("Alteração de vencimento"), day(issue.addDays(7))});
                // The null in the third column marks an instruction that no batch has taken yet.
                if (r_.chance(0.1))
                    instr.insert(
                        {num(++instrSeq_), num(t), null, txt("02"), txt("Pedido de baixa"), day(issue.addDays(14))});
            }
        };

        // An advance on the order, tied to the order only.
        if (r_.chance(0.05))
            oneTitle(QStringLiteral("AD%1").arg(pedido), cents(total * 0.1), issue, 4, null);
        const int parcels = int(r_.between(1, 4));
        double left = total;
        for (int k = 1; k <= parcels; ++k) {
            // The last instalment takes what is left, so that they add up to the total: 100.00 in
            // three parts is 33.33, 33.33 and 33.34. Rounding each third alone would lose a cent.
            const double v = k == parcels ? cents(left) : cents(total / parcels);
            left -= v;
            // The two terms add 14 days for each further instalment, so the due dates are 28, 42,
            // 56 and 70 days after issue. They do not follow the payment terms written on the
            // order.
            oneTitle(QStringLiteral("%1-%2").arg(number).arg(k), v, issue.addDays(28 + 7 * (k - 1) + (k - 1) * 7), 1,
                     num(nota));
        }
    }

    // Returns the batch for a company, a collection kind and a week, and writes its row when it is
    // first asked for. Weeks are counted from firstDay_, so the date must not lie before it. Only
    // kinds 1 and 2 come here, as the bank code is chosen between those two.
    int remessa(int company, int especieCobranca, const QDate& d)
    {
        auto& rem = writer("TAVRO_FIN", "REMESSA");
        const int week = int(firstDay_.daysTo(d) / 7);
        // Company 2, kind 1 and week 5 give 21005. The parts stay apart while the kind has one
        // digit and the week number is below 1000.
        const int key = (company * 10 + especieCobranca) * 1000 + week;
        auto it = remessas_.find(key);
        if (it != remessas_.end())
            return it->second;
        const int seq = ++remessaSeq_;
        const QDate generated = firstDay_.addDays(7 * week + 4);
        // The first number is unique over all batches, the second counts within the company and
        // starts at 1 because a new map entry is zero. The last date stays empty for a batch not
        // generated before today_.
        rem.insert({num(seq), num(++remessaNumero_[company]), num(company), txt(especieCobranca == 1 ? "001" : "341"),
                    day(generated, 17, 0), generated < today_ ? day(generated, 18, 30) : null});
        remessas_[key] = seq;
        return seq;
    }

    // Writes one report for an invoice, or two in one case out of five. The items are indexes into
    // products_, as chosen by invoices(), and the load number may be null.
    void occurrence(int nota, const V& romaneioId, const QDate& issue, const std::vector<int>& items)
    {
        auto& bo = writer("TAVRO_VEN", "BOLETIM_OCORRENCIA");
        auto& ibo = writer("TAVRO_VEN", "ITEM_BOLETIM_OCORRENCIA");
        static const char* kTypes[] = {"ES", "PA", "TR", "CA", "FO"};
        const int reports = r_.chance(0.2) ? 2 : 1;
        for (int k = 0; k < reports; ++k) {
            // The types take turns over the whole run. For a second report the counter and k have
            // both moved on, so it lies two places further: after "ES" comes "TR". Two reports on
            // one invoice thus differ in type.
            const char* tipo = kTypes[(occurrenceSeq_ + k) % 5];
            const int id = ++occurrenceSeq_;
            // Ids of the rows that reference() writes to HISTORICO_OCORRENCIA. The first letter is
            // enough to tell the five types apart; a new type with the same initial would need a
            // fuller test here and below.
            const int history = tipo[0] == 'E'   ? 1
                                : tipo[0] == 'P' ? int(r_.between(2, 3))
                                : tipo[0] == 'T' ? 7
                                : tipo[0] == 'C' ? 8
                                                 : 9;
            const bool money = tipo[0] == 'P' || tipo[0] == 'T' || tipo[0] == 'F';
            bo.insert({num(id), num(nota), romaneioId.isValid() ? romaneioId : null, txt(tipo), num(history),
                       txt(QStringLiteral("BO%1").arg(id, 6, 10, QChar('0'))),
                       day(issue.addDays(r_.between(1, 10)), 14, 0), num(r_.chance(0.6) ? 1 : 0),
                       money ? num(cents(r_.real(5, 300))) : num(0),
                       money && r_.chance(0.3) ? num(cents(r_.real(1, 40))) : num(0),
                       r_.chance(0.7) ? txt("Registrado pelo motorista na entrega") : null});
            // Only damage and exchange reports list products. They take the first one to three of
            // the invoice, or fewer if it has fewer; a service invoice has none, and its report
            // stays without items.
            if ((tipo[0] == 'P' || tipo[0] == 'T') && !items.empty()) {
                const int count = std::min<int>(int(items.size()), int(r_.between(1, 3)));
                for (int j = 0; j < count; ++j)
                    ibo.insert({num(++occurrenceItemSeq_), num(id), num(products_[size_t(items[size_t(j)])].sequencial),
                                num(r_.between(1, 6))});
            }
        }
    }

    // Only referred to, so the connection has to outlive the generator. It neither begins nor
    // commits a transaction; that is left to the caller.
    tavro::db::Connection& conn_;
    DemoOptions opt_;
    Random r_;
    // Ascending, kWorkingDays long, and declared before firstDay_, which is initialised from it.
    std::vector<QDate> days_;
    QDate firstDay_;
    QDate today_;  // due dates before it are past
    std::map<std::string, std::unique_ptr<TableWriter>> writers_;
    std::vector<Product> products_;
    // By company code, as are the drivers and representatives. Complete before invoices() starts;
    // it holds pointers into these lists, so nothing may be added to them from then on.
    std::map<int, std::vector<Customer>> customers_;
    std::map<int, std::vector<int>> drivers_;
    std::map<int, std::vector<int>> representatives_;
    std::vector<int> suppliers_;
    // Batches already written, by the combined key that remessa() builds.
    std::map<int, int> remessas_;
    std::map<int, int> remessaNumero_;
    // Last ids given out. They are members because receivables(), remessa() and occurrence() run
    // once for each invoice concerned and have to go on counting from where they stopped.
    int tituloSeq_ = 0, relSeq_ = 0, baixaSeq_ = 0, instrSeq_ = 0, remessaSeq_ = 0;
    int occurrenceSeq_ = 0, occurrenceItemSeq_ = 0;
};

}  // namespace

// Writes rows only: the schema has to exist, and the caller decides about the transaction. On an
// exception some rows may already be written, which is why buildDemoDatabase() wraps the call in
// one.
DemoSummary generateDemoData(tavro::db::Connection& connection, const DemoOptions& options)
{
    return Generator(connection, options).run();
}

namespace {

using tavro::db::isFilePath;

// Schema, rows in one transaction, indexes, statistics and, last, the mark
// that makes it a complete host database.
DemoSummary buildDemoDatabase(tavro::db::Connection& conn, bool server, const DemoOptions& options)
{
    auto& driver = conn.driver();
    if (!server) {
        // The file is a private temporary until it is complete: no other
        // reader needs the safety of a synchronous write.
        driver.executeNative("PRAGMA synchronous = OFF");
    }
    // The indexes are left for later, as building them once over the finished rows costs less than
    // keeping them up to date with each insert.
    schema::createHostSchema(conn, schema::Indexes::Later);
    if (server) {
        // A server database is not ours to wipe: it must not hold invoices yet.
        auto st = driver.prepare("SELECT count(*) FROM tavro_mat.nota_saida");
        st->execute({}, {});
        if (st->fetch() && st->value(0).toDouble() > 0)
            throw tavro::db::DatabaseError(tavro::db::ErrorCategory::State,
                                           "the database already holds invoices; demo data goes into an empty one");
    }
    DemoSummary summary;
    driver.begin();
    try {
        summary = generateDemoData(conn, options);
        driver.commit();
    } catch (...) {
        // The failure in hand names the cause; a rollback refused after it
        // (the engine may have ended the transaction itself) adds nothing.
        try {
            driver.rollback();
        } catch (...) {}
        throw;
    }
    // Follows the commit, since the rows must all be there. ANALYZE comes after it because it
    // gathers its statistics for the indexes too.
    schema::createHostIndexes(conn);
    driver.executeNative("ANALYZE");
    schema::markHostDatabaseComplete(conn);
    return summary;
}

}  // namespace

namespace {

// Whether the file begins with one of the given signatures, which may have up to eight bytes. A
// file that is absent or cannot be opened counts as no match, so the caller need not ask first
// whether a journal exists.
bool startsWith(const QString& path, std::initializer_list<QByteArray> magics)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(8);
    return std::any_of(magics.begin(), magics.end(), [&](const QByteArray& m) { return head.startsWith(m); });
}

// Whether any process holds one of SQLite's locks on the file (the bytes it
// locks sit 1 GiB into the file), asked without taking one. An open file
// description's query also sees the locks of this very process.
bool lockedBySomeone(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    // A target that does not exist yet ends here, and is then free to be created.
    if (fd < 0)
        return false;
    struct flock lock {};
    // Asks about a write lock because that one conflicts with readers and writers alike; a query
    // for a read lock would not notice a process that is only reading. No lock is taken.
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0x40000000;  // the pending, reserved and shared bytes
    lock.l_len = 512;
    // The call overwrites the structure: F_UNLCK means that nothing stands in the way, any other
    // type describes a lock that does. This kind of query needs a process id of zero, which the
    // empty initialiser provides. A query that fails counts as not locked.
    const bool locked = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return locked;
}

}  // namespace

// Throws if the file at this path must not be replaced now and returns quietly otherwise. The
// answer holds for this moment only, so createDemoDatabase() asks before the build and again just
// before the rename.
void refuseDatabaseInUse(const QString& path)
{
    // A journal or log that SQLite would play into whatever file then bears
    // the name, or a lock of a process working on it: replacing the file
    // would leave one that does not open, or pull it from under that process.
    const bool journal =
        startsWith(path + QStringLiteral("-journal"), {QByteArray::fromHex("d9d505f920a163d7")}) ||
        startsWith(path + QStringLiteral("-wal"), {QByteArray::fromHex("377f0682"), QByteArray::fromHex("377f0683")});
    if (journal || lockedBySomeone(path))
        throw tavro::db::DatabaseError(
            tavro::db::ErrorCategory::State,
            QStringLiteral("não é possível substituir %1: em uso por outro processo (%2); feche o programa que o usa "
                           "e tente de novo")
                .arg(path, journal ? QStringLiteral("há uma transação inacabada junto dele")
                                   : QStringLiteral("o arquivo está bloqueado"))
                .toStdString());
}

// Lets a path pass if it names no file, if the file does not exist yet, or if its header marks it
// as a finished host database; anything else throws. It looks at what the file is, while
// refuseDatabaseInUse() looks at whether someone is using it.
void checkReplaceableTarget(const QString& path)
{
    if (!isFilePath(path) || !QFileInfo::exists(path))
        return;
    // Read from the file's header, not through SQLite: opening a file makes
    // SQLite roll back (and delete) a journal beside it, which may not be ours.
    QFile file(path);
    QByteArray header;
    if (file.open(QIODevice::ReadOnly))
        header = file.read(100);
    // The tests build on each other. The signature counts its closing zero byte, sixteen bytes in
    // all, and the length must reach 72 because the application id takes four bytes from offset
    // 68, stored with the highest byte first. The length is tested before those bytes are read.
    QString problem;
    if (!file.isOpen())
        problem = QStringLiteral("cannot read it: %1").arg(file.errorString());
    else if (!header.startsWith(QByteArrayLiteral("SQLite format 3\0")) || header.size() < 72)
        problem = QStringLiteral("it is not an SQLite database");
    else if (!schema::isHostApplicationId(qFromBigEndian<quint32>(header.constData() + 68)))
        problem = QStringLiteral("it is not a complete Tavro host database");
    if (!problem.isEmpty())
        throw tavro::db::DatabaseError(tavro::db::ErrorCategory::State,
                                       QStringLiteral("refusing to replace %1: %2 (give --force to replace it anyway)")
                                           .arg(path, problem)
                                           .toStdString());
}

DemoSummary createDemoDatabase(const QString& path, const DemoOptions& options)
{
    // Anything that is not a file path is taken as a database on a server. It is filled in place,
    // so there is no temporary file, no lock check and no rename for it.
    const bool server = !isFilePath(path);
    // A file is built beside the target and renamed over it once complete: a
    // failure or a kill leaves the previous file as it was.
    std::optional<tavro::files::TemporaryPath> temporary;
    if (!server) {
        refuseDatabaseInUse(path);
        temporary.emplace(path);
    }
    const QString buildPath = server ? path : temporary->path();

    // Declared after the temporary path, so it is destroyed before it if an exception leaves the
    // function.
    tavro::db::Session session;
    // Comes before open(), so that the setup is in place for the connection opened next.
    routines::installConnectionSetup(session);
    tavro::db::Connection* conn =
        session.open({QStringLiteral("DATABASE NAME=") + buildPath, QStringLiteral("CREATE=TRUE")});
    DemoSummary summary;
    try {
        summary = buildDemoDatabase(*conn, server, options);
    } catch (...) {
        // Closed on this path too, before the error goes on to the caller.
        session.close(conn);
        throw;
    }
    // The connection has to be closed before the rename below, so that SQLite has finished with
    // the file under its temporary name.
    session.close(conn);
    if (temporary) {
        // The build takes a while: the target may have been taken meanwhile.
        refuseDatabaseInUse(path);
        try {
            // Puts the finished file in the target's place. A failure is passed on as a
            // DatabaseError, the same type as the refusals above, so callers can handle both
            // alike.
            temporary->commit();
        } catch (const tavro::files::FileError& e) {
            throw tavro::db::DatabaseError(tavro::db::ErrorCategory::Other, e.what());
        }
    }
    return summary;
}

}  // namespace tavro::host::demo
