/*
 * Keeps service interface descriptions in one process-wide list and looks them up by exact name.
 * Registration, lookup and listing share that list, so names come back in registration order.
 * Entries leave it only when their whole unit is withdrawn, and pointers from earlier lookups of
 * them die then.
 */
#include "platform/soap/interface_registry.h"

#include "platform/soap/type_registry.h"

namespace tavro::soap {

QString InterfaceInfo::actionFor(const QString& operation) const
{
    // Works on a copy because replace edits the string in place; "urn:x/%operationName%" with
    // "Get" gives "urn:x/Get", and a pattern without the placeholder comes back unchanged.
    QString action = soapAction;
    return action.replace(QStringLiteral("%operationName%"), operation);
}

InterfaceRegistry& InterfaceRegistry::instance()
{
    // Never destroyed: the plug-in takes its registrations back from its own
    // unload handler, which can run after this library's statics are gone.
    static auto* registry = new InterfaceRegistry;
    return *registry;
}

void InterfaceRegistry::registerInterface(InterfaceInfo info)
{
    if (find(info.name))
        throw RegistryError(QStringLiteral("SOAP interface %1 is already registered").arg(info.name).toStdString());
    // Each entry has its own allocation, so pointers handed out by find survive the vector's
    // growth.
    interfaces_.push_back(std::make_unique<InterfaceInfo>(std::move(info)));
}

void InterfaceRegistry::unregisterUnit(const QString& unit)
{
    std::erase_if(interfaces_, [&](const std::unique_ptr<InterfaceInfo>& i) { return i->unit == unit; });
}

const InterfaceInfo* InterfaceRegistry::find(const QString& name) const
{
    for (const auto& i : interfaces_)
        if (i->name == name)
            return i.get();
    return nullptr;
}

const InterfaceInfo& InterfaceRegistry::get(const QString& name) const
{
    if (const InterfaceInfo* i = find(name))
        return *i;
    throw RegistryError(QStringLiteral("no SOAP interface %1 is registered").arg(name).toStdString());
}

QStringList InterfaceRegistry::names() const
{
    QStringList list;
    for (const auto& i : interfaces_)
        list << i->name;
    return list;
}

}  // namespace tavro::soap
