#pragma once
// A small logo for a demo company: a Windows bitmap (BMP, 24 bits) with the
// company's colour and initial, as the host keeps logos in its company table.
#include <QByteArray>
#include <QString>

namespace tavro::host::demo {

QByteArray companyLogo(int companyCode, const QString& name);

}  // namespace tavro::host::demo
