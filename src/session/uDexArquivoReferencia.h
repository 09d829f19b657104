#pragma once
// Unpacking of the module's archives into a folder: the reference archive
// "ProQuorelProfessor.cfg" at every session start, and the session backup (".b1") when the
// professor resumes an interrupted session. The archive formats belong to the
// file-generation unit, which installs its unpacker here at start-up; until one is
// installed there is nothing to unpack and the calls do nothing.
//
//   DefineDescompactador([](const QString& arquivo, const QString& pasta, bool semCaminhos) {
//       ...expand every file of `arquivo` into `pasta`...
//   });
//   DescompactaArquivo(Ambiente().arquivoBackupSessao, Ambiente().pastaSessao, true);
#include <QString>
#include <functional>

// Unpacks every file of `arquivoOrigem` into `pastaDestino` (created as needed, existing
// files overwritten); with `semCaminhos` the stored folder names are dropped. Raises
// (plat::Exception) when the archive cannot be read or is of an unknown kind.
using TDescompactador =
    std::function<void(const QString& arquivoOrigem, const QString& pastaDestino, bool semCaminhos)>;

// Installs the unpacker and returns the previous one; an empty one restores the default
// (nothing to unpack).
TDescompactador DefineDescompactador(TDescompactador descompactador);
bool DescompactadorInstalado();

// Runs the installed unpacker; without one nothing happens.
void DescompactaArquivo(const QString& arquivoOrigem, const QString& pastaDestino, bool semCaminhos);
