// The contract generator refuses schema files it cannot translate faithfully,
// naming the file and line.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct GeneratorRun {
    int exitCode = -1;
    QString errors;
};

const char* const kHead = R"(<?xml version="1.0" encoding="utf-8"?>
<wsdl:definitions targetNamespace="http://tempuri.org/" xmlns:wsdl="http://schemas.xmlsoap.org/wsdl/"
    xmlns:soap="http://schemas.xmlsoap.org/wsdl/soap/" xmlns:xs="http://www.w3.org/2001/XMLSchema"
    xmlns:tns="http://tempuri.org/">
  <wsdl:types>
    <xs:schema elementFormDefault="qualified" targetNamespace="http://tempuri.org/">
)";
// Closes the schema and adds a single operation with empty request and response wrappers, so the
// body passed to generate() is the only part that differs between runs.
const char* const kTail = R"(      <xs:element name="Op"><xs:complexType><xs:sequence/></xs:complexType></xs:element>
      <xs:element name="OpResponse"><xs:complexType><xs:sequence/></xs:complexType></xs:element>
    </xs:schema>
  </wsdl:types>
  <wsdl:message name="In"><wsdl:part name="parameters" element="tns:Op"/></wsdl:message>
  <wsdl:message name="Out"><wsdl:part name="parameters" element="tns:OpResponse"/></wsdl:message>
  <wsdl:portType name="ITeste">
    <wsdl:operation name="Op"><wsdl:input message="tns:In"/><wsdl:output message="tns:Out"/></wsdl:operation>
  </wsdl:portType>
  <wsdl:binding name="B" type="tns:ITeste">
    <wsdl:operation name="Op"><soap:operation soapAction="http://tempuri.org/ITeste/Op" style="document"/></wsdl:operation>
  </wsdl:binding>
</wsdl:definitions>
)";

GeneratorRun generate(const QByteArray& schemaBody)
{
    QTemporaryDir dir;
    // The base name matters, because the expected messages begin with "Teste.wsdl:".
    const QString wsdl = dir.filePath("Teste.wsdl");
    QFile file(wsdl);
    file.open(QIODevice::WriteOnly);
    file.write(kHead);
    file.write(schemaBody);
    file.write(kTail);
    // The generator is a separate process and sees only what has been flushed to disk.
    file.close();
    QProcess gen;
    gen.start(TAVRO_SOAP_CONTRACT_GEN, {"Teste", wsdl, dir.filePath("Teste.h"), dir.filePath("Teste.cpp")});
    // Blocks without needing an event loop, for at most 30000 ms, that is 30 seconds.
    gen.waitForFinished(30000);
    // Exit code and messages are copied out here, before the temporary directory and its files are
    // removed on return.
    GeneratorRun run{gen.exitCode(), QString::fromUtf8(gen.readAllStandardError())};
    // A refused schema leaves no half-generated unit behind.
    if (run.exitCode != 0) {
        EXPECT_FALSE(QFile::exists(dir.filePath("Teste.h")));
    }
    return run;
}

}  // namespace

TEST(ContractGenerator, AcceptsAPlainContract)
{
    // The type and the element are both called Anexo. That is legal in a schema, where types and
    // elements have separate name spaces, and must not count as a duplicate.
    const GeneratorRun run = generate(R"(      <xs:complexType name="Anexo"><xs:sequence>
        <xs:element minOccurs="0" name="Descricao" nillable="true" type="xs:string"/>
      </xs:sequence></xs:complexType>
      <xs:element name="Anexo" nillable="true" type="tns:Anexo"/>
)");
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
}

TEST(ContractGenerator, RefusesWhatItCannotTranslateNamingFileAndLine)
{
    struct Case {
        const char* what;
        const char* body;
        const char* message;
    };
    const Case cases[] = {
        {"unknown construct",
         "      <xs:complexType name=\"A\"><xs:choice><xs:element name=\"x\" type=\"xs:string\"/></xs:choice>"
         "</xs:complexType>\n",
         "Teste.wsdl:7: unsupported construct <xs:choice>"},
        {"duplicate type",
         "      <xs:complexType name=\"A\"><xs:sequence/></xs:complexType>\n"
         "      <xs:complexType name=\"A\"><xs:sequence/></xs:complexType>\n",
         "Teste.wsdl:8: duplicate type A"},
        {"dangling reference",
         "      <xs:complexType name=\"A\"><xs:sequence>\n"
         "        <xs:element minOccurs=\"0\" name=\"B\" type=\"tns:Inexistente\"/>\n"
         "      </xs:sequence></xs:complexType>\n",
         "Teste.wsdl:8: unknown type Inexistente"},
        {"unsupported scalar restriction",
         "      <xs:simpleType name=\"S\"><xs:restriction base=\"xs:int\"/></xs:simpleType>\n",
         "Teste.wsdl:7: simple type S restricts int"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const GeneratorRun run = generate(c.body);
        EXPECT_EQ(run.exitCode, 1);
        // The generator receives the full temporary path, so the message is matched as a substring
        // and a leading directory does no harm.
        EXPECT_TRUE(run.errors.contains(c.message)) << run.errors.toStdString();
    }
}
