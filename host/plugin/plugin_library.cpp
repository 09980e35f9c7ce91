/*
 * Loads the plug-in's shared library at run time, finds its exports by name and forwards the
 * host's calls to them. One table ties each layout to its name and its export, and the name
 * look-ups, the loader and the prints all follow it. Calls into the library pass through
 * callPlugin, which turns failures into exceptions the host owns. LibExit runs before the library
 * is unloaded. The rows that storeSessionRows writes have to be there when dbSync is called.
 */
#include "host/plugin/plugin_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/db/connection.h"
#include "platform/db/error.h"
#include "platform/db/params.h"
#include "platform/db/redaction.h"
#include "platform/textprinter/text_printer_error.h"

namespace tavro::host::plugin {

namespace {

struct LayoutEntry {
    MirrorLayout layout;
    const char* name;
    const char* exportName;
};

// The rows must follow the order of the enum, because entry() uses the layout's value as the
// index: Telvo is 4 and so has to be the fifth row.
constexpr LayoutEntry kLayouts[kMirrorLayoutCount] = {
    {MirrorLayout::Quenalo, "quenalo", "ex_impressao_nota_espelho_quenalo"},
    {MirrorLayout::Durmanto, "durmanto", "ex_impressao_nota_espelho_durmanto"},
    {MirrorLayout::Borquel, "borquel", "ex_impressao_nota_espelho_borquel"},
    {MirrorLayout::Sandoriven, "sandoriven", "ex_impressao_nota_espelho_sandoriven"},
    {MirrorLayout::Telvo, "telvo", "ex_impressaonotaespelhotelvo"},
};

const LayoutEntry& entry(MirrorLayout layout)
{
    return kLayouts[static_cast<int>(layout)];
}

// dlsym returns a bare address and the cast checks nothing, so Fn must match the export's real
// signature.
template <class Fn>
Fn resolve(void* handle, const char* name, const QString& path)
{
    void* s = dlsym(handle, name);
    if (!s)
        throw std::runtime_error("plug-in " + path.toStdString() + " lacks the export " + name);
    return reinterpret_cast<Fn>(s);
}

// An exception raised inside the plug-in may be of a type the plug-in defines:
// its type information and destructor live in the library's image, and the
// caller reads it after the library is unloaded. Every call across the
// boundary therefore hands back a copy the host owns.
template <class Call>
void callPlugin(Call&& call)
{
    // The two specific types stand before std::exception so that a database error keeps its
    // category and native code; other standard exceptions keep only their text.
    try {
        call();
    } catch (const db::DatabaseError& e) {
        throw db::DatabaseError(e.category(), e.what(), e.nativeCode());
    } catch (const textprinter::TextPrinterError& e) {
        throw textprinter::TextPrinterError(e.message());
    } catch (const std::exception& e) {
        throw std::runtime_error(e.what());
    } catch (...) {
        throw std::runtime_error("the plug-in failed with an unknown error");
    }
}

}  // namespace

// Ignores case, so "Telvo" and "TELVO" find the same layout. An empty or unknown name gives no
// value.
std::optional<MirrorLayout> layoutByName(const QString& name)
{
    for (const LayoutEntry& e : kLayouts)
        if (name.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return e.layout;
    return std::nullopt;
}

QString layoutName(MirrorLayout layout)
{
    return QString::fromLatin1(entry(layout).name);
}

QStringList layoutNames()
{
    QStringList names;
    for (const LayoutEntry& e : kLayouts)
        names << QString::fromLatin1(e.name);
    return names;
}

const char* exportName(MirrorLayout layout)
{
    return entry(layout).exportName;
}

QString defaultPluginPath()
{
    const QByteArray fromEnvironment = qgetenv("TAVRO_PLUGIN");
    if (!fromEnvironment.isEmpty())
        return QString::fromLocal8Bit(fromEnvironment);
    // On Linux /proc/self/exe links to the running program, so the result does not depend on the
    // current folder.
    const QDir executableDir = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absoluteDir();
    // Installed, the plug-in sits in the library folder's tavro/ (the path
    // from the program's folder is set by the build); in the build tree, in lib/.
    const QString installed = QDir::cleanPath(executableDir.absoluteFilePath(QStringLiteral(TAVRO_PLUGIN_FROM_BINDIR)));
    if (QFileInfo::exists(installed))
        return installed;
    // Returned without checking that it exists; a missing file shows up when PluginLibrary loads
    // it.
    return QDir::cleanPath(executableDir.absoluteFilePath(QStringLiteral("../lib/libtavro_plugin.so")));
}

StoredSessionRows::~StoredSessionRows()
{
    // A moved-from object holds no connection and must not delete the rows its successor now
    // stands for.
    if (!connection_)
        return;
    try {
        connection_->run(QStringLiteral("delete from tavro.tavro_session where name like '*BDE*%'"), db::Params());
    } catch (const db::DatabaseError&) {
        // A lost connection took its rows along, or the next start removes them.
    }
}

StoredSessionRows storeSessionRows(db::Connection& connection, const QStringList& params)
{
    // Created before the first insert, so that a failure halfway removes the rows already written.
    StoredSessionRows stored(connection);
    db::Params p;
    p.rebuild({QStringLiteral("NAME"), QStringLiteral("C_VALUE"), QStringLiteral("N_VALUE")});
    int order = 0;
    for (const QString& line : params) {
        // Splits at the first '=' only, so a value may contain more of them: "A=b=c" gives the
        // name "*BDE*A" and the value part "b=c". A line without '=' becomes a name with an empty
        // value.
        const qsizetype eq = line.indexOf(u'=');
        p.byName(QStringLiteral("NAME")).setText(QStringLiteral("*BDE*") + (eq < 0 ? line : line.left(eq)));
        p.byName(QStringLiteral("C_VALUE")).setText(eq < 0 ? QString() : db::withoutSecrets(line.mid(eq + 1)));
        // Numbers the rows from 1 to keep the list order.
        p.byName(QStringLiteral("N_VALUE")).setFloat(++order);
        connection.run(QStringLiteral("insert into tavro.tavro_session (name, c_value, n_value) "
                                      "values (:NAME, :C_VALUE, :N_VALUE)"),
                       p);
    }
    return stored;
}

PluginLibrary::PluginLibrary(const QString& path) : path_(path)
{
    // RTLD_NOW makes an unresolved function fail here and not at its first call; RTLD_LOCAL keeps
    // the plug-in's symbols out of the look-ups of libraries loaded later.
    handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw std::runtime_error("cannot load the plug-in " + path.toStdString() + ": " + dlerror());
    // The destructor does not run for an object whose constructor throws, so the handle is closed
    // here when an export is missing.
    try {
        dbSync_ = resolve<DBSyncFn>(handle_, "DBSync", path);
        libExit_ = resolve<LibExitFn>(handle_, "LibExit", path);
        consulta_ = resolve<ConsultaNotaSaidaFn>(handle_, "ex_consulta_nota_saida", path);
        for (const LayoutEntry& e : kLayouts)
            prints_[static_cast<int>(e.layout)] = resolve<ImpressaoNotaEspelhoFn>(handle_, e.exportName, path);
    } catch (...) {
        dlclose(handle_);
        throw;
    }
}

// LibExit is code inside the library and must run before dlclose. An exception leaving a
// destructor would end the process.
PluginLibrary::~PluginLibrary()
{
    try {
        libExit();
    } catch (...) {
        // Teardown has nobody to report to; the library goes anyway.
    }
    dlclose(handle_);
}

void PluginLibrary::dbSync(db::Connection* connection)
{
    callPlugin([&] { dbSync_(nullptr, connection, nullptr); });
}

void PluginLibrary::showInvoiceQuery(bool modal)
{
    callPlugin([&] { consulta_(nullptr, modal); });
}

void PluginLibrary::print(MirrorLayout layout, TF_Espelho_Nota_Saida*& janela)
{
    callPlugin([&] { prints_[static_cast<int>(layout)](janela); });
}

void PluginLibrary::libExit()
{
    if (exited_)
        return;
    // Set before the call, so a LibExit that throws is not run a second time by the destructor.
    exited_ = true;
    callPlugin([&] { libExit_(); });
}

}  // namespace tavro::host::plugin
