#pragma once
// The eight entry points of the plug-in, as the host resolves them with dlsym.
// Only these leave libtavro_plugin.so. On i386 they take their first three
// arguments in EAX, EDX, ECX (the host's register convention); elsewhere the
// platform's C convention already passes them in registers.
//
// None of them catches: a failure reaches the host as a C++ exception whose
// type lives in a shared platform library (tavro::db::DatabaseError) or in the
// C++ runtime (std::exception).

#if defined(__i386__)
#define TAVRO_EXPORT_CALL __attribute__((regparm(3)))
#else
#define TAVRO_EXPORT_CALL
#endif

#define TAVRO_EXPORT __attribute__((visibility("default")))

class TF_Espelho_Nota_Saida;

extern "C" {

// Adopts the host's session: handle is a tavro::db::Connection* of the host's
// session; the first and third arguments are not used.
TAVRO_EXPORT void TAVRO_EXPORT_CALL DBSync(void* unused1, void* handle, void* unused3);
// Frees the library's shared objects; the host unloads the library next.
TAVRO_EXPORT void TAVRO_EXPORT_CALL LibExit();
// Opens the outgoing-invoice query screen, modally when modal is true.
TAVRO_EXPORT void TAVRO_EXPORT_CALL ex_consulta_nota_saida(void* unused, bool modal);
// Mirror-invoice prints; janela is the host's variable holding its window.
TAVRO_EXPORT void TAVRO_EXPORT_CALL ex_impressao_nota_espelho_quenalo(TF_Espelho_Nota_Saida*& janela);
TAVRO_EXPORT void TAVRO_EXPORT_CALL ex_impressao_nota_espelho_durmanto(TF_Espelho_Nota_Saida*& janela);
TAVRO_EXPORT void TAVRO_EXPORT_CALL ex_impressao_nota_espelho_borquel(TF_Espelho_Nota_Saida*& janela);
TAVRO_EXPORT void TAVRO_EXPORT_CALL ex_impressao_nota_espelho_sandoriven(TF_Espelho_Nota_Saida*& janela);
TAVRO_EXPORT void TAVRO_EXPORT_CALL ex_impressaonotaespelhotelvo(TF_Espelho_Nota_Saida*& janela);

}  // extern "C"

// Pointer types for dlsym.
using DBSyncFn = void TAVRO_EXPORT_CALL (*)(void*, void*, void*);
using LibExitFn = void TAVRO_EXPORT_CALL (*)();
using ConsultaNotaSaidaFn = void TAVRO_EXPORT_CALL (*)(void*, bool);
using ImpressaoNotaEspelhoFn = void TAVRO_EXPORT_CALL (*)(TF_Espelho_Nota_Saida*&);
