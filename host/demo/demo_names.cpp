/*
 * Holds the table of Brazil's 27 federative units, one row each in order of two-letter code, and
 * hands it out by reference. The table is built on the first call and then stays unchanged. A
 * seeded draw such as Random::pick chooses a row by position, so adding, removing or moving rows
 * changes the demo data a given seed produces.
 */
#include "host/demo/demo_names.h"

namespace tavro::host::demo::names {

// A function-local static is initialised once, even when threads race to the first call, and lives
// until the program ends, so callers may keep the reference or pointers into it.
const std::vector<State>& states()
{
    // Fields go by position as State declares them. The capital comes first in each city list, and
    // a list needs at least one city, because Random::pick on an empty one would take a remainder
    // by zero. The free-zone flag can't be derived from the region: PA and TO are in region 1 like
    // AM, yet have it false.
    static const std::vector<State> list = {
        {"AC", "Acre", 1, 19, true, {"Rio Branco", "Cruzeiro do Sul"}, 69900},
        {"AL", "Alagoas", 2, 19, false, {"Maceió", "Arapiraca"}, 57000},
        {"AM", "Amazonas", 1, 20, true, {"Manaus", "Parintins", "Itacoatiara", "Manacapuru"}, 69000},
        {"AP", "Amapá", 1, 18, true, {"Macapá", "Santana"}, 68900},
        {"BA", "Bahia", 2, 20.5, false, {"Salvador", "Feira de Santana", "Vitória da Conquista"}, 40000},
        {"CE", "Ceará", 2, 20, false, {"Fortaleza", "Juazeiro do Norte", "Sobral"}, 60000},
        {"DF", "Distrito Federal", 5, 20, false, {"Brasília", "Taguatinga"}, 70000},
        {"ES", "Espírito Santo", 3, 17, false, {"Vitória", "Vila Velha", "Serra"}, 29000},
        {"GO", "Goiás", 5, 19, false, {"Goiânia", "Anápolis", "Rio Verde"}, 74000},
        {"MA", "Maranhão", 2, 22, false, {"São Luís", "Imperatriz"}, 65000},
        {"MG",
         "Minas Gerais",
         3,
         18,
         false,
         {"Belo Horizonte", "Uberlândia", "Contagem", "Juiz de Fora", "Montes Claros"},
         30000},
        {"MS", "Mato Grosso do Sul", 5, 17, false, {"Campo Grande", "Dourados"}, 79000},
        {"MT", "Mato Grosso", 5, 17, false, {"Cuiabá", "Várzea Grande", "Rondonópolis"}, 78000},
        {"PA", "Pará", 1, 19, false, {"Belém", "Ananindeua", "Santarém"}, 66000},
        {"PB", "Paraíba", 2, 20, false, {"João Pessoa", "Campina Grande"}, 58000},
        {"PE",
         "Pernambuco",
         2,
         20.5,
         false,
         {"Recife", "Jaboatão dos Guararapes", "Caruaru", "Petrolina", "Olinda"},
         50000},
        {"PI", "Piauí", 2, 21, false, {"Teresina", "Parnaíba"}, 64000},
        {"PR", "Paraná", 4, 19.5, false, {"Curitiba", "Londrina", "Maringá", "Ponta Grossa", "Cascavel"}, 80000},
        {"RJ", "Rio de Janeiro", 3, 20, false, {"Rio de Janeiro", "Niterói", "Duque de Caxias", "Nova Iguaçu"}, 20000},
        {"RN", "Rio Grande do Norte", 2, 18, false, {"Natal", "Mossoró"}, 59000},
        {"RO", "Rondônia", 1, 19.5, true, {"Porto Velho", "Ji-Paraná"}, 76800},
        {"RR", "Roraima", 1, 20, true, {"Boa Vista"}, 69300},
        {"RS", "Rio Grande do Sul", 4, 17, false, {"Porto Alegre", "Caxias do Sul", "Pelotas", "Santa Maria"}, 90000},
        {"SC", "Santa Catarina", 4, 17, false, {"Florianópolis", "Joinville", "Blumenau", "Chapecó"}, 88000},
        {"SE", "Sergipe", 2, 19, false, {"Aracaju", "Lagarto"}, 49000},
        {"SP",
         "São Paulo",
         3,
         18,
         false,
         {"São Paulo", "Campinas", "Ribeirão Preto", "Sorocaba", "Santos", "Jundiaí", "Piracicaba"},
         13000},
        {"TO", "Tocantins", 1, 20, false, {"Palmas", "Araguaína"}, 77000},
    };
    return list;
}

}  // namespace tavro::host::demo::names
