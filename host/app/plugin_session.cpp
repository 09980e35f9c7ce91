/*
 * Wraps the plug-in library in an object: the constructor loads it and looks up its exports, the
 * calls go through the stored function pointers, and the destructor runs LibExit and unloads.
 * storeSessionRows stands apart and writes the parameter rows over a connection.
 */
#include "host/app/plugin_session.h"

#include <dlfcn.h>
#include <stdexcept>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/params.h"

namespace tavro::host::app {

// The order matters: an index here is the same index in kPrintNames and prints_.
const char* const PluginSession::kPrintExports[5] = {
    "ex_impressao_nota_espelho_quenalo", "ex_impressao_nota_espelho_durmanto",
    "ex_impressao_nota_espelho_borquel", "ex_impressao_nota_espelho_sandoriven",
    "ex_impressaonotaespelhotelvo",
};
const char* const PluginSession::kPrintNames[5] = {"Quenalo", "Durmanto", "Borquel", "Sandoriven", "Telvo"};

void storeSessionRows(db::Connection& connection, const QStringList& params) {
    db::Params p;
    p.rebuild({QStringLiteral("NAME"), QStringLiteral("C_VALUE"), QStringLiteral("N_VALUE")});
    int order = 0;
    for (const QString& line : params) {
        // Splits at the first '=' only: "DATABASE NAME=a?b=c" gives the name "*BDE*DATABASE NAME"
        // and the value "a?b=c". A line without '=' is all name.
        const qsizetype eq = line.indexOf(u'=');
        p.byName(QStringLiteral("NAME")).setText(QStringLiteral("*BDE*") + (eq < 0 ? line : line.left(eq)));
        p.byName(QStringLiteral("C_VALUE")).setText(eq < 0 ? QString() : line.mid(eq + 1));
        p.byName(QStringLiteral("N_VALUE")).setFloat(++order);
        connection.run(QStringLiteral("insert into tavro.tavro_session (name, c_value, n_value) "
                                      "values (:NAME, :C_VALUE, :N_VALUE)"),
                       p);
    }
}

namespace {

template <class Fn>
Fn resolve(void* handle, const char* name) {
    void* symbol = dlsym(handle, name);
    if (!symbol)
        throw std::runtime_error(std::string("plug-in export missing: ") + name);
    return reinterpret_cast<Fn>(symbol);
}

} // namespace

PluginSession::PluginSession(const QString& path) : path_(path) {
    // RTLD_NOW binds the library's functions at load, so an unresolved one fails here and not in a
    // later call.
    handle_ = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw std::runtime_error(std::string("cannot load the plug-in: ") + dlerror());
    try {
        dbSync_ = resolve<DBSyncFn>(handle_, "DBSync");
        libExit_ = resolve<LibExitFn>(handle_, "LibExit");
        consulta_ = resolve<ConsultaNotaSaidaFn>(handle_, "ex_consulta_nota_saida");
        for (int i = 0; i < 5; ++i)
            prints_[i] = resolve<ImpressaoNotaEspelhoFn>(handle_, kPrintExports[i]);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the handle is closed here.
        dlclose(handle_);
        throw;
    }
}

PluginSession::~PluginSession() {
    try {
        libExit();
    } catch (...) {
        // Unloading goes ahead; the library has nothing left to report to.
    }
    dlclose(handle_);
}

void PluginSession::dbSync(db::Connection* connection) {
    dbSync_(nullptr, connection, nullptr);
}

void PluginSession::consultaNotaSaida(bool modal) {
    consulta_(nullptr, modal);
}

void PluginSession::imprimeEspelho(int index, TF_Espelho_Nota_Saida*& janela) {
    // index must be 0 to 4. janela goes on by reference, so the export can change the caller's
    // pointer.
    prints_[index](janela);
}

void PluginSession::libExit() {
    if (exited_)
        return;
    // Set before the call: if LibExit throws, the destructor does not run it a second time.
    exited_ = true;
    libExit_();
}

} // namespace tavro::host::app
