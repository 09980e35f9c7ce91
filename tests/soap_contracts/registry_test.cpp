// What the built plug-in leaves in the SOAP registries once the host has
// loaded it.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "platform/soap/interface_registry.h"
#include "platform/soap/type_registry.h"

using namespace tavro::soap;

namespace {

const QStringList kTransportUnits = {"WSCargas", "WSCTe", "WSMDFe", "WSNFe"};

// Loads the plug-in once for the whole suite. Loading it fills the registries, which the tests
// then query through types() and interfaces().
class LoadedPlugin : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Resolves the running test binary through Linux's /proc, so the library is found relative
        // to it whatever the working directory.
        const QFileInfo exe(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
        const QString path = QDir(exe.absolutePath()).filePath(QStringLiteral("../lib/libtavro_plugin.so"));
        // RTLD_NOW resolves undefined functions at once, so a missing symbol fails here with a
        // dlerror() text instead of in the middle of a test. RTLD_LOCAL keeps the plug-in's
        // symbols out of the lookup for libraries loaded later.
        handle_ = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
    }
    static void TearDownTestSuite()
    {
        // The handle is null when loading failed.
        if (handle_)
            dlclose(handle_);
    }
    // This must be the very instance the plug-in registers into; a second copy of the registry in
    // the process would look empty here.
    static const TypeRegistry& types() { return TypeRegistry::instance(); }
    static const InterfaceRegistry& interfaces() { return InterfaceRegistry::instance(); }

    static inline void* handle_ = nullptr;
};

QStringList operationNames(const InterfaceInfo& i)
{
    QStringList names;
    for (const OperationInfo& op : i.operations)
        names << op.name;
    return names;
}

}  // namespace

TEST_F(LoadedPlugin, AnexoMapsToTheElementClassOfEachTransportUnit)
{
    // A lookup by schema name is expected to give one entry per unit, the element class, even
    // though the type class Anexo2 carries the same schema name.
    const auto found = types().bySchemaName(dataContractNamespace("Dominio.ObjetosDeValor.Embarcador.Carga"), "Anexo");
    QStringList units;
    for (const TypeInfo* t : found) {
        units << t->unit;
        EXPECT_EQ(t->className, "Anexo") << t->unit.toStdString();
        EXPECT_TRUE(t->isElement);
        EXPECT_EQ(t->baseClass, "Anexo2");
    }
    units.sort();
    QStringList expected = kTransportUnits;
    // Registration order is not part of the check, so both lists are sorted. Sorting goes by
    // character code, which puts WSCTe before WSCargas because 'T' precedes 'a'.
    expected.sort();
    EXPECT_EQ(units, expected);
    // The type class is reached by its class name: Anexo derives from Anexo2, and both answer to
    // the schema name "Anexo".
    const TypeInfo& typeClass = types().get("WSCargas", "Anexo2");
    EXPECT_EQ(typeClass.schemaName, "Anexo");
    EXPECT_FALSE(typeClass.isElement);
}

TEST_F(LoadedPlugin, ClassNamesAreNumberedWithinAUnitAndKeepTheirSchemaName)
{
    // Pedido is declared in four namespaces of the loads unit: eight classes.
    QStringList namespaces;
    // Numbering starts with the bare name and continues at 2, so there is no Pedido1. Four
    // namespaces with two classes each make eight.
    for (const char* cls : {"Pedido", "Pedido2", "Pedido3", "Pedido4", "Pedido5", "Pedido6", "Pedido7", "Pedido8"}) {
        const TypeInfo& t = types().get("WSCargas", cls);
        EXPECT_EQ(t.schemaName, "Pedido") << cls;
        if (!namespaces.contains(t.ns))
            namespaces << t.ns;
    }
    EXPECT_EQ(namespaces.size(), 4);
    // Shows that the numbering ends at 8. find() returns null for an unknown class, where get()
    // throws.
    EXPECT_EQ(types().find("WSCargas", "Pedido9"), nullptr);
}

TEST_F(LoadedPlugin, SharedContractsAreRegisteredOncePerUnit)
{
    const QString ns = dataContractNamespace("Dominio.ObjetosDeValor.Embarcador.Financeiro");
    // One result for each of the four units, while the loop below finds two registrations inside
    // every unit.
    EXPECT_EQ(types().bySchemaName(ns, "DadosBancarios").size(), 4u);
    for (const QString& unit : kTransportUnits) {
        int count = 0;
        // The comparison yields a bool, which adds 1 for each match.
        for (const TypeInfo* t : types().unitTypes(unit))
            count += t->schemaName == "DadosBancarios" && t->ns == ns;
        EXPECT_EQ(count, 2) << unit.toStdString();  // type class and element class
    }
}

TEST_F(LoadedPlugin, MembersCarryTheirFlagsAndArrayItemNames)
{
    const TypeInfo& veiculo = types().get("WSCargas", "Veiculo2");
    // Indexed by name so the checks do not depend on position. at() throws for a missing member,
    // which fails the test instead of comparing against an empty entry.
    std::map<QString, MemberInfo> members;
    for (const MemberInfo& m : veiculo.members)
        members[m.name] = m;
    EXPECT_EQ(members.at("Reboques").annotation, "[ArrayItemName=\"Veiculo\"]");
    // Flags are compared for equality, so an extra flag fails as well as a missing one.
    EXPECT_EQ(members.at("Reboques").flags, MemberOptional | MemberNillable);
    EXPECT_EQ(members.at("Placa").flags, MemberOptional | MemberNillable);
    // Optional but not nillable: it may be left out, yet not sent as nil.
    EXPECT_EQ(members.at("AnoFabricacao").flags, MemberOptional);
    EXPECT_EQ(members.at("DataAquisicao").flags, 0);  // a required date-time
    EXPECT_EQ(members.at("Placa").externalName, "Placa");
    // Members in schema order.
    EXPECT_EQ(veiculo.members.front().name, "AnoFabricacao");
    EXPECT_EQ(veiculo.members.back().name, "Renavam");
}

TEST_F(LoadedPlugin, EnumerationsAndByteStreamsAreScalarRegistrations)
{
    const TypeInfo& conta = types().get("WSNFe", "TipoContaBanco");
    EXPECT_EQ(conta.kind, TypeKind::Enumeration);
    // Order counts in this comparison, and "Poupança" checks that a non-ASCII value comes through
    // intact.
    EXPECT_EQ(conta.enumValues, QStringList({"Nenhum", "Corrente", "Poupança", "Salario"}));
    EXPECT_EQ(types().get("WSCTe", "TipoPessoa").enumValues, QStringList({"Fisica", "Juridica"}));
    for (const char* unit : {"WSCTe", "WSMDFe", "WSNFe"})
        EXPECT_EQ(types().get(unit, "StreamBody").kind, TypeKind::ByteStream) << unit;
    // Registrations belong to a unit, so a class known to the other three is still absent here.
    EXPECT_EQ(types().find("WSCargas", "StreamBody"), nullptr);
    EXPECT_EQ(types().get("WSCargas", "ArrayOfVeiculo").kind, TypeKind::Array);
}

TEST_F(LoadedPlugin, TransportInterfacesHaveTheirOperationsInOrder)
{
    struct Case {
        const char* name;
        const char* unit;
        int operations;
        const char* first;
        const char* last;
    };
    // Counts and end points pin down each interface; adding, removing or moving an operation at
    // either end means updating its row.
    const Case cases[] = {
        {"ICargas", "WSCargas", 101, "GerarEncaixeRetira", "AtualizarPrevisaoEntrega"},
        {"ICTe", "WSCTe", 42, "BuscarAverbacaoCTes", "EnviarCTe"},
        {"IMDFe", "WSMDFe", 11, "BuscarMDFes", "AtualizarSituacaoMDFeAquaviario"},
        {"INFe", "WSNFe", 34, "BuscarNotasFiscaisVinculadas", "VincularNotaFiscal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InterfaceInfo& i = interfaces().get(c.name);
        EXPECT_EQ(i.unit, c.unit);
        EXPECT_EQ(int(i.operations.size()), c.operations);
        EXPECT_EQ(i.operations.front().name, c.first);
        EXPECT_EQ(i.operations.back().name, c.last);
        // arg() replaces only a percent sign followed by digits, so %operationName% survives. For
        // ICargas the expected ending is "ICargas/%operationName%".
        EXPECT_TRUE(i.soapAction.endsWith(QStringLiteral("%1/%operationName%").arg(c.name)));
        EXPECT_EQ(i.style, InvocationStyle::Document);
        EXPECT_TRUE(i.literal);
        EXPECT_EQ(i.encoding.toLower(), "utf-8");
        QStringList names = operationNames(i);
        // removeDuplicates() returns how many entries it dropped, so 0 means every operation name
        // is unique.
        EXPECT_EQ(names.removeDuplicates(), 0);
    }
    const InterfaceInfo& cargas = interfaces().get("ICargas");
    EXPECT_EQ(operationNames(cargas).mid(0, 4), QStringList({"GerarEncaixeRetira", "AtualizarPLPeObejtoPostalCorreios",
                                                             "RecebimentoBooking", "SolicitarPreCalculoCarga"}));
    // The placeholder in soapAction is filled with the operation name.
    EXPECT_EQ(cargas.actionFor("BuscarCarga"), "http://tempuri.org/ICargas/BuscarCarga");
}

TEST_F(LoadedPlugin, TransportResultsAndParametersCarryTheirAnnotations)
{
    const InterfaceInfo& cargas = interfaces().get("ICargas");
    const OperationInfo& first = cargas.operations.front();
    EXPECT_EQ(first.result.name, "GerarEncaixeRetiraResult");
    EXPECT_TRUE(first.result.annotations.contains("[ReturnName=\"GerarEncaixeRetiraResult\"]"));
    EXPECT_TRUE(first.result.annotations.contains(
        QStringLiteral("[Namespace=\"%1\"]").arg(dataContractNamespace("SGT.WebService"))));
    EXPECT_EQ(first.result.flags, MemberOptional | MemberNillable);

    const OperationInfo* atualizar = nullptr;
    for (const OperationInfo& op : cargas.operations)
        if (op.name == "AtualizarPedido")
            atualizar = &op;
    // The pointer stays null if the operation is missing, so this has to stop the test before the
    // dereferences below.
    ASSERT_NE(atualizar, nullptr);
    ASSERT_EQ(atualizar->parameters.size(), 2u);
    const ParameterInfo& protocolos = atualizar->parameters[0];
    EXPECT_EQ(protocolos.typeName, "ArrayOfint");
    EXPECT_TRUE(protocolos.annotations.contains("[ArrayItemName=\"int\"]"));
    EXPECT_TRUE(
        protocolos.annotations.contains(QStringLiteral("[Namespace=\"%1\"]").arg(kSerializationArraysNamespace)));
    // Nillable without optional: the element must be present but may be nil, unlike the result
    // above, which may also be left out.
    EXPECT_EQ(protocolos.flags, MemberNillable);
}

TEST_F(LoadedPlugin, InsurerInterfaceIsRpcWithLatin1AndTextParameters)
{
    const InterfaceInfo& atm = interfaces().get("ATMWebSvrPortType");
    EXPECT_EQ(atm.unit, "U_AverbacaoSeguroATM");
    EXPECT_EQ(atm.style, InvocationStyle::Rpc);
    EXPECT_EQ(atm.targetNamespace, "urn:ATMWebSvr");
    // A '#' separates the operation here, where the transport interfaces use a '/'.
    EXPECT_EQ(atm.soapAction, "urn:ATMWebSvr#%operationName%");
    EXPECT_EQ(atm.encoding, "ISO-8859-1");
    EXPECT_EQ(operationNames(atm), QStringList({"averbaCTe", "averbaCTe20", "averbaNFe", "averbaNFe20", "averbaATM",
                                                "listaErros", "AddBackMail"}));
    std::map<QString, size_t> parameterCounts;
    for (const OperationInfo& op : atm.operations) {
        parameterCounts[op.name] = op.parameters.size();
        for (const ParameterInfo& p : op.parameters)
            EXPECT_EQ(p.typeName, "string") << op.name.toStdString();
        EXPECT_EQ(op.result.typeName, "string");
    }
    // Indexing adds a zero for an unknown name, so a missing operation shows up as a wrong count.
    EXPECT_EQ(parameterCounts["averbaCTe"], 4u);
    // 3 + 46 makes 49 parameters, all of type string according to the loop above.
    EXPECT_EQ(parameterCounts["averbaATM"], 3u + 46u);
    EXPECT_EQ(parameterCounts["listaErros"], 3u);
}

TEST_F(LoadedPlugin, RegisteringTwiceOrAskingForUnknownNamesIsAClearError)
{
    // The unit differs from the registered one, so the refusal must rest on the interface name
    // alone.
    InterfaceInfo again;
    again.name = "ICargas";
    again.unit = "Test";
    try {
        InterfaceRegistry::instance().registerInterface(again);
        FAIL() << "a second ICargas was accepted";
    } catch (const RegistryError& e) {
        EXPECT_NE(std::string(e.what()).find("ICargas"), std::string::npos);
    }
    // An unchanged copy of a registered type, so unit and class name both collide.
    TypeInfo duplicate = types().get("WSNFe", "Anexo");
    EXPECT_THROW(TypeRegistry::instance().registerType(duplicate), RegistryError);
    try {
        (void)interfaces().get("IFretes");
        FAIL();
    } catch (const RegistryError& e) {
        EXPECT_NE(std::string(e.what()).find("IFretes"), std::string::npos);
    }
    // The unit exists but the class does not, and get() must throw for that too.
    EXPECT_THROW((void)types().get("WSCargas", "Inexistente"), RegistryError);
    // The refused registration carried no operations. Finding all 101 shows that it did not
    // replace the original entry.
    EXPECT_EQ(interfaces().get("ICargas").operations.size(), 101u);
}
