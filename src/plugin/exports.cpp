// The plug-in's boundary. Start-up runs from the library's load constructor
// (when the host's dlopen attaches it), not from static initialisers; a
// start-up failure is kept and raised by the first export called.
#include "tavro_exports.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "invoice_query/U_Consulta_Nota_Saida.h"
#include "mirror_invoice/U_ImpressaoNotaEspelhoTelvo.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Borquel.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Durmanto.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Quenalo.h"
#include "mirror_invoice/U_Impressao_Nota_Espelho_Sandoriven.h"
#include "plugin/application.h"
#include "plugin/invoice_query_launch.h"
#include "plugin/session_sync.h"
#include "runtime/data_module.h"
#include "runtime/exception_handler.h"
#include "soap_contracts/service_contracts.h"

namespace {

std::exception_ptr startupError;

__attribute__((constructor)) void libraryAttach()
{
    try {
        // The contracts are registered before the start-up, as the units load.
        tavro::soap_contracts::RegisterServiceContracts();
        tavro::plugin::Application::instance().startup();
    } catch (...) {
        startupError = std::current_exception();
    }
}

// The registries live in a platform library that outlives the plug-in: take
// back what this copy of the library put there.
__attribute__((destructor)) void libraryDetach()
{
    tavro::soap_contracts::UnregisterServiceContracts();
}

void requireStarted(const char* entry)
{
    if (startupError)
        std::rethrow_exception(startupError);
    if (!tavro::plugin::Application::instance().started())
        throw std::logic_error(std::string(entry) + ": the library has already exited");
}

// A print without the host's window has nothing to print from: refused, as
// DBSync refuses a missing connection, instead of reading through it.
void requireWindow(const char* entry, const TF_Espelho_Nota_Saida* janela)
{
    if (!janela)
        throw std::invalid_argument(std::string(entry) + ": no window given (the TF_Espelho_Nota_Saida is null)");
}

}  // namespace

extern "C" {

void DBSync(void*, void* handle, void*)
{
    using namespace tavro::plugin;
    requireStarted("DBSync");
    Application& app = Application::instance();
    app.ensureOwnerWindow();
    tavro::runtime::installErrorDialogHandler();
    syncSession(*tavro::runtime::DataModule_Library, static_cast<tavro::db::Connection*>(handle));
}

void LibExit()
{
    tavro::plugin::Application::instance().shutdown();
}

void ex_consulta_nota_saida(void*, bool modal)
{
    requireStarted("ex_consulta_nota_saida");
    tavro::plugin::openInvoiceQuery(modal, {[]() -> std::unique_ptr<QWidget> {
                                                return std::make_unique<tavro::invoice_query::TF_Consulta_Nota_Saida>(
                                                    tavro::plugin::Application::instance().ownerWindow());
                                            },
                                            {},
                                            {}});
}

void ex_impressao_nota_espelho_quenalo(TF_Espelho_Nota_Saida*& janela)
{
    requireStarted("ex_impressao_nota_espelho_quenalo");
    requireWindow("ex_impressao_nota_espelho_quenalo", janela);
    tavro::mirror_invoice::ImpressaoNotaEspelhoQuenalo(janela);
}

void ex_impressao_nota_espelho_durmanto(TF_Espelho_Nota_Saida*& janela)
{
    requireStarted("ex_impressao_nota_espelho_durmanto");
    requireWindow("ex_impressao_nota_espelho_durmanto", janela);
    tavro::mirror_invoice::ImpressaoNotaEspelhoDurmanto(janela);
}

void ex_impressao_nota_espelho_borquel(TF_Espelho_Nota_Saida*& janela)
{
    requireStarted("ex_impressao_nota_espelho_borquel");
    requireWindow("ex_impressao_nota_espelho_borquel", janela);
    tavro::mirror_invoice::ImpressaoNotaEspelhoBorquel(janela);
}

void ex_impressao_nota_espelho_sandoriven(TF_Espelho_Nota_Saida*& janela)
{
    requireStarted("ex_impressao_nota_espelho_sandoriven");
    requireWindow("ex_impressao_nota_espelho_sandoriven", janela);
    tavro::mirror_invoice::ImpressaoNotaEspelhoSandoriven(janela);
}

void ex_impressaonotaespelhotelvo(TF_Espelho_Nota_Saida*& janela)
{
    requireStarted("ex_impressaonotaespelhotelvo");
    requireWindow("ex_impressaonotaespelhotelvo", janela);
    tavro::mirror_invoice::ImpressaoNotaEspelhoTelvo(janela);
}

}  // extern "C"
