#pragma once
// How the host prints mirror invoices through the plug-in: the layouts it
// offers and the invoice selection it writes before calling a print export.
#include <vector>

#include <QString>

#include "host/plugin/plugin_library.h"

namespace tavro::host::mirror {

// The layouts and the loaded plug-in live with the host's one plug-in loader.
using plugin::defaultPluginPath;
using plugin::exportName;
using plugin::layoutByName;
using plugin::layoutName;
using plugin::layoutNames;
using plugin::MirrorLayout;
using plugin::PluginLibrary;

// Replaces the rows under key 1 of TAVRO.CLAUSULA_IN by the given invoice keys
// (SEQUENCIAL_NOTA_SAIDA), on the host database of that name.
void writePickedInvoices(const QString& databaseName, const std::vector<double>& keys);

}  // namespace tavro::host::mirror
