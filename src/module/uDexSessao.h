#pragma once
// The parts of the module's run that exist so far, installed into the run's steps
// (SessaoDex) by the library's start-up: the researcher data module holding the host's
// database (dtbVitrum), the programme dialog, the data modules behind the opening window,
// the session start, and their cleanup. Units built later (the initial load, the wizard,
// the generation) install their own steps.
class TDAODatabase;

void InstalaSessaoDex();
// Takes the steps installed above out again (library unload).
void RemoveSessaoDex();

// The database component the run attached the host's database to (the researcher data
// module's dtbVitrum); null outside a run.
TDAODatabase* BaseSessao();
// The session's data modules while a run holds them; null otherwise.
class TModulosSessao;
TModulosSessao* ModulosSessao();
