/*
 * Holds the schema type descriptions of all units in one process-wide list, keyed by unit and
 * class name together. Lookups scan it in registration order and return pointers to entries the
 * registry still owns. Such a pointer is good until its unit is unregistered.
 */
#include "platform/soap/type_registry.h"

#include <algorithm>

namespace tavro::soap {

TypeRegistry& TypeRegistry::instance()
{
    // Never destroyed: the plug-in takes its registrations back from its own
    // unload handler, which can run after this library's statics are gone.
    static auto* registry = new TypeRegistry;
    return *registry;
}

void TypeRegistry::registerType(TypeInfo info)
{
    // The same class name may exist in two units; only a repeat within one unit throws, and the
    // list is then unchanged.
    if (find(info.unit, info.className))
        throw RegistryError(QStringLiteral("SOAP type %1 is already registered by unit %2")
                                .arg(info.className, info.unit)
                                .toStdString());
    types_.push_back(std::make_unique<TypeInfo>(std::move(info)));
}

void TypeRegistry::unregisterUnit(const QString& unit)
{
    // Destroys each entry's create callable too, whose code may lie in the unit's library, so this
    // has to run while that library is still loaded.
    std::erase_if(types_, [&](const std::unique_ptr<TypeInfo>& t) { return t->unit == unit; });
}

const TypeInfo* TypeRegistry::find(const QString& unit, const QString& className) const
{
    for (const auto& t : types_)
        if (t->unit == unit && t->className == className)
            return t.get();
    return nullptr;
}

const TypeInfo& TypeRegistry::get(const QString& unit, const QString& className) const
{
    if (const TypeInfo* t = find(unit, className))
        return *t;
    throw RegistryError(QStringLiteral("no SOAP type %1 is registered by unit %2").arg(className, unit).toStdString());
}

std::vector<const TypeInfo*> TypeRegistry::bySchemaName(const QString& ns, const QString& schemaName) const
{
    std::vector<const TypeInfo*> found;
    for (const auto& t : types_) {
        if (t->ns != ns || t->schemaName != schemaName)
            continue;
        // The result holds at most one entry per unit. If a unit registers a type class and then
        // an element class for the same name, the element class takes over the slot; in the
        // reverse order it simply stays. Between two of the same sort, the first registered wins.
        auto sameUnit = std::find_if(found.begin(), found.end(), [&](const TypeInfo* f) { return f->unit == t->unit; });
        if (sameUnit == found.end())
            found.push_back(t.get());
        else if (t->isElement && !(*sameUnit)->isElement)
            *sameUnit = t.get();
    }
    return found;
}

std::vector<const TypeInfo*> TypeRegistry::unitTypes(const QString& unit) const
{
    std::vector<const TypeInfo*> list;
    for (const auto& t : types_)
        if (t->unit == unit)
            list.push_back(t.get());
    return list;
}

QStringList TypeRegistry::units() const
{
    QStringList list;
    // Units come in the order of their first registration, each once.
    for (const auto& t : types_)
        if (!list.contains(t->unit))
            list << t->unit;
    return list;
}

QString dataContractNamespace(const QString& path)
{
    // The path is appended as it stands, without escaping; the prefix already ends in a slash.
    return QStringLiteral("http://schemas.datacontract.org/2004/07/") + path;
}

}  // namespace tavro::soap
