#pragma once
// The web-service contract units (WSCargas, WSCTe, WSMDFe, WSNFe,
// U_AverbacaoSeguroATM), generated from the WSDL and schema files in
// schemas/. The library registers them while it loads, before its start-up,
// and forgets them when it is unloaded, since the registries outlive it.
namespace tavro::soap_contracts {

void RegisterServiceContracts();
void UnregisterServiceContracts();

}  // namespace tavro::soap_contracts
