/*
 * Supplies the vocabulary for demo rows: a table of states and plain arrays of words for people,
 * shops, streets, districts and plates. The arrays are inline constants, so source files that
 * include them share one copy, while states() returns a table built elsewhere. Random::pick
 * accepts both forms and takes the length from the vector or the array type, so a list can grow
 * without a count to update. It draws by position, however, so any change to a list alters what a
 * seed gives.
 */
#pragma once
// Word lists the demo data is composed from.
#include <vector>

namespace tavro::host::demo::names {

// Filled by position in states(), so a new field in the middle would shift the values after it.
// The character pointers are not owned and are meant for string literals.
struct State {
    const char* uf;
    const char* name;
    int region;           // 1 Norte, 2 Nordeste, 3 Sudeste, 4 Sul, 5 Centro-Oeste
    // In percent: 20.5 stands for 20.5%, not for a fraction.
    double internalRate;  // ICMS inside the state
    bool freeZone;        // SUFRAMA area
    std::vector<const char*> cities;
    int cepPrefix;  // first five digits of a postcode in its capital
};

// Returns the same vector on every call; it must not be freed.
const std::vector<State>& states();

// With 38 first names and 36 surnames there are 1368 plain pairs, so larger sets of people must
// repeat some.
inline const char* const kFirstNames[] = {
    "Ana",      "João",    "Maria",   "José",    "Francisco", "Antônio",  "Carlos",    "Paulo",  "Pedro",   "Lucas",
    "Luiz",     "Marcos",  "Luís",    "Gabriel", "Rafael",    "Daniel",   "Marcelo",   "Bruno",  "Eduardo", "Felipe",
    "Raimundo", "Rodrigo", "Juliana", "Márcia",  "Fernanda",  "Patrícia", "Aline",     "Sandra", "Camila",  "Adriana",
    "Luciana",  "Cláudia", "Vanessa", "Simone",  "Conceição", "Tereza",   "Sebastião", "Jorge",
};
inline const char* const kSurnames[] = {
    "Silva",   "Santos",  "Oliveira", "Souza",   "Rodrigues",  "Ferreira",  "Alves",   "Pereira",  "Lima",
    "Gomes",   "Costa",   "Ribeiro",  "Martins", "Carvalho",   "Almeida",   "Lopes",   "Soares",   "Fernandes",
    "Vieira",  "Barbosa", "Rocha",    "Dias",    "Nascimento", "Andrade",   "Moreira", "Nunes",    "Marques",
    "Machado", "Mendes",  "Freitas",  "Cardoso", "Ramos",      "Gonçalves", "Santana", "Teixeira", "Araújo",
};
// 13 kinds with 23 shop names make 299 different pairs.
inline const char* const kShopKinds[] = {
    "Supermercado", "Mercearia",     "Mercado", "Comercial",      "Atacadão",   "Empório",      "Padaria e Confeitaria",
    "Minimercado",  "Distribuidora", "Armazém", "Casa de Carnes", "Hortifrúti", "Conveniência",
};
inline const char* const kShopNames[] = {
    "Bom Preço", "São Jorge",    "Nossa Senhora Aparecida",
    "Estrela",   "Progresso",    "Central",
    "Popular",   "Boa Vista",    "Santa Luzia",
    "Ideal",     "Real",         "Primavera",
    "Família",   "Esperança",    "Dois Irmãos",
    "Vitória",   "Paraíso",      "Nova Era",
    "Recanto",   "Sol Nascente", "Três Marias",
    "União",     "Avenida",
};
inline const char* const kCompanySuffixes[] = {"Ltda", "Ltda ME", "Eireli", "S.A.", "Ltda EPP"};
// "Rua" is listed three times on purpose of weight: a uniform pick yields it 3 times in 7.
// Removing the repeats would change that share.
inline const char* const kStreetKinds[] = {"Rua", "Avenida", "Travessa", "Rua", "Rua", "Alameda", "Rodovia"};
// Some entries begin with a lower-case preposition and read properly only after a street kind, as
// in "Rua das Flores".
inline const char* const kStreetNames[] = {
    "Sete de Setembro",  "XV de Novembro",  "Tiradentes",       "Barão do Rio Branco", "Marechal Deodoro",
    "Dom Pedro II",      "Getúlio Vargas",  "Santos Dumont",    "das Flores",          "das Palmeiras",
    "Independência",     "Duque de Caxias", "Rui Barbosa",      "José Bonifácio",      "São João",
    "Presidente Vargas", "do Comércio",     "Floriano Peixoto", "Castro Alves",        "Visconde de Mauá",
    "dos Andradas",      "Princesa Isabel",
};
inline const char* const kDistricts[] = {
    "Centro",        "Jardim América", "Vila Nova",   "São José", "Boa Vista",     "Santa Cruz", "Industrial",
    "Jardim Europa", "Vila Maria",     "Cidade Nova", "Planalto", "Santo Antônio", "Aparecida",  "Bela Vista",
};
inline const char* const kPlateLetters[] = {"ABC", "BRA", "QOP", "HGT", "MZK", "PXF", "RTA", "JKL", "NOV", "FTR"};

}  // namespace tavro::host::demo::names
