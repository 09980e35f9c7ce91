// Generated contracts written as document/literal XML, checked against the
// schema files they were generated from.
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "WSCargas.h"
#include "platform/soap/type_registry.h"

using namespace tavro::soap;
namespace cargas = tavro::soap_contracts::WSCargas;

namespace {

// These strings are both the namespace handed to toXml for the root element and, with ".xsd" added
// to the same dotted name, the schema file checked against.
const QString kFrota = dataContractNamespace("Dominio.ObjetosDeValor.Embarcador.Frota");
const QString kPessoas = dataContractNamespace("Dominio.ObjetosDeValor.Embarcador.Pessoas");

QString schemaFile(const char* name)
{
    // The macro has to expand to a string literal, because it is joined to "/" at compile time.
    return QStringLiteral(TAVRO_SOAP_SCHEMAS "/") + QLatin1String(name);
}

// xmllint's verdict on a document against a schema file; empty when valid.
QString schemaErrors(const QByteArray& xml, const QString& schema)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("doc.xml"));
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
        return "cannot write the document";
    // Closing flushes QFile's buffer; xmllint is another process and could otherwise read a
    // truncated document.
    file.close();
    QProcess lint;
    lint.start("xmllint", {"--noout", "--schema", schema, file.fileName()});
    // False after 30 seconds, and also when the program could not be started. The text returned is
    // not empty, so a test expecting an empty verdict fails instead of passing unchecked.
    if (!lint.waitForFinished(30000))
        return "xmllint did not run";
    return lint.exitCode() == 0 ? QString() : QString::fromUtf8(lint.readAllStandardError());
}

// A vehicle for the Reboques array, with the required DataAquisicao filled in so that it can
// validate as an item.
std::unique_ptr<cargas::Veiculo2> trailer(const QString& placa)
{
    auto v = std::make_unique<cargas::Veiculo2>();
    v->SetPlaca(placa);
    v->SetDataAquisicao(std::make_unique<XsDateTime>(XsDateTime{QDateTime(QDate(2023, 5, 2), QTime(8, 30))}));
    return v;
}

}  // namespace

TEST(ContractXml, OptionalMembersAreWrittenOnlyOnceAssigned)
{
    cargas::Veiculo veiculo;
    EXPECT_FALSE(veiculo.IsPlacaStored());
    const QByteArray empty = toXml(veiculo, "Veiculo", kFrota);
    EXPECT_FALSE(empty.contains("Placa"));
    EXPECT_FALSE(empty.contains("Renavam"));
    // The required date-time is always there.
    EXPECT_TRUE(empty.contains("DataAquisicao"));

    veiculo.SetPlaca("ABC1D23");
    // Assigning Placa marks that member alone as stored; Renavam stays unstored and is still left
    // out of the XML.
    EXPECT_TRUE(veiculo.IsPlacaStored());
    EXPECT_FALSE(veiculo.IsRenavamStored());
    const QByteArray xml = toXml(veiculo, "Veiculo", kFrota);
    EXPECT_TRUE(xml.contains("<Placa>ABC1D23</Placa>")) << xml.constData();
    EXPECT_FALSE(xml.contains("Renavam"));
}

TEST(ContractXml, NillableNullsArrayItemsAndDecimalsAreWrittenAsTheSchemaSays)
{
    cargas::Veiculo veiculo;
    // The setter marks the member as stored even for a null string, so it is written as an element
    // with nil="true" rather than omitted.
    veiculo.SetRenavam(QString());  // assigned, but null
    // The decimal is given as text and expected back digit for digit; a double would lose the
    // final zero of 12500.50.
    veiculo.SetCapacidadeKG(std::make_unique<XsDecimal>(XsDecimal{"12500.50"}));
    std::vector<std::unique_ptr<cargas::Veiculo2>> reboques;
    reboques.push_back(trailer("REB0001"));
    reboques.push_back(trailer("REB0002"));
    veiculo.SetReboques(std::move(reboques));
    veiculo.SetDataAquisicao(std::make_unique<XsDateTime>(XsDateTime{QDateTime(QDate(2024, 2, 29), QTime(17, 5))}));

    const QByteArray xml = toXml(veiculo, "Veiculo", kFrota);
    EXPECT_TRUE(xml.contains("nil=\"true\"")) << xml.constData();
    EXPECT_TRUE(xml.contains("<CapacidadeKG>12500.50</CapacidadeKG>"));
    // Counts the two trailers only: the root is also a Veiculo, but its start tag carries a
    // namespace declaration and so doesn't match "<Veiculo>".
    EXPECT_EQ(xml.count("<Veiculo>"), 2) << xml.constData();
    EXPECT_TRUE(xml.contains("<Placa>REB0002</Placa>"));
    // This is the root's own date, with seconds added to 17:05; the trailers carry
    // 2023-05-02T08:30.
    EXPECT_TRUE(xml.contains("2024-02-29T17:05:00"));
    EXPECT_EQ(schemaErrors(xml, schemaFile("Dominio.ObjetosDeValor.Embarcador.Frota.xsd")), QString());
}

TEST(ContractXml, NestedContractsAndEnumerationsAcrossNamespacesValidate)
{
    cargas::Pessoa pessoa;
    pessoa.SetRazaoSocial("Transportes Ação Ltda");
    pessoa.SetTipoPessoa(cargas::TipoPessoa::Juridica);
    auto banco = std::make_unique<cargas::DadosBancarios2>();
    banco->SetBanco("001");
    banco->SetTipoContaBanco(cargas::TipoContaBanco::Poupança);
    pessoa.SetDadosBancarios(std::move(banco));

    const QByteArray xml = toXml(pessoa, "Pessoa", kPessoas);
    // Matching from ">" to "<" pins the whole element text, so the enumerator must be written by
    // name with its ç intact.
    EXPECT_TRUE(xml.contains(">Poupança<")) << xml.constData();
    EXPECT_TRUE(xml.contains(">Juridica<"));
    EXPECT_EQ(schemaErrors(xml, schemaFile("Dominio.ObjetosDeValor.Embarcador.Pessoas.xsd")), QString());
}

// The XML is written by hand, not by toXml, so the outcome rests on schemaErrors and the schema
// alone.
TEST(ContractXml, AWrongDocumentFailsTheSchemaCheck)
{
    // The check itself must be able to fail: a member out of schema order.
    const QByteArray xml = "<Veiculo xmlns=\"" + kFrota.toUtf8() +
                           "\"><Placa>X</Placa><AnoFabricacao>1</AnoFabricacao>"
                           "<DataAquisicao>2024-01-01T00:00:00</DataAquisicao></Veiculo>";
    EXPECT_NE(schemaErrors(xml, schemaFile("Dominio.ObjetosDeValor.Embarcador.Frota.xsd")), QString());
}
