#include "host/mirror_window/mirror_host.h"

#include <dlfcn.h>

#include <stdexcept>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/db/query.h"

namespace tavro::host::mirror {

namespace {

struct LayoutEntry {
    MirrorLayout layout;
    const char* name;
    const char* exportName;
};

constexpr LayoutEntry kLayouts[] = {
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

void* symbol(void* handle, const char* name, const QString& path)
{
    void* s = dlsym(handle, name);
    if (!s)
        throw std::runtime_error("plug-in " + path.toStdString() + " lacks the export " + name);
    return s;
}

} // namespace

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
    const QFileInfo executable(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    return QDir(executable.absolutePath()).absoluteFilePath(QStringLiteral("../lib/libtavro_plugin.so"));
}

PluginLibrary::PluginLibrary(const QString& path)
{
    handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw std::runtime_error("cannot load the plug-in " + path.toStdString() + ": " + dlerror());
    try {
        dbSync_ = reinterpret_cast<DBSyncFn>(symbol(handle_, "DBSync", path));
        libExit_ = reinterpret_cast<LibExitFn>(symbol(handle_, "LibExit", path));
        for (const LayoutEntry& e : kLayouts)
            exports_[static_cast<int>(e.layout)] = reinterpret_cast<ImpressaoNotaEspelhoFn>(symbol(handle_, e.exportName, path));
    } catch (...) {
        dlclose(handle_);
        throw;
    }
}

PluginLibrary::~PluginLibrary()
{
    try {
        libExit_();
    } catch (...) {
        // Teardown has nobody to report to; the library goes anyway.
    }
    dlclose(handle_);
}

void PluginLibrary::dbSync(tavro::db::Connection* connection)
{
    dbSync_(nullptr, connection, nullptr);
}

void PluginLibrary::print(MirrorLayout layout, TF_Espelho_Nota_Saida*& janela)
{
    exports_[static_cast<int>(layout)](janela);
}

void gravaClausulaIn(const QString& databaseName, const std::vector<double>& keys)
{
    tavro::db::Query clear(databaseName);
    clear.setSql(QStringLiteral("DELETE FROM TAVRO.CLAUSULA_IN WHERE CHAVE = 1"));
    clear.execSql();
    tavro::db::Query insert(databaseName);
    insert.setSql(QStringLiteral("INSERT INTO TAVRO.CLAUSULA_IN (NUMERO, CHAVE) VALUES (:NUMERO, 1)"));
    for (double key : keys) {
        insert.paramByName(QStringLiteral("NUMERO")).setFloat(key);
        insert.execSql();
    }
}

} // namespace tavro::host::mirror
