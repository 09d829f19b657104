#pragma once
// The parts of the module's run that exist so far, installed into the run's steps
// (SessaoDex) by the library's start-up: the database component of the session, the
// programme dialog, the initialisation and working-store modules behind the opening
// window, the session start, and their cleanup. Units built later (the researcher data
// module's load, the wizard, the generation) install their own steps.
class TDAODatabase;

void InstalaSessaoDex();
// Takes the steps installed above out again (library unload).
void RemoveSessaoDex();

// The database component the run attached the host's database to (dtbVitrum); null outside
// a run. Until the researcher data module owns it, the session keeps it here.
TDAODatabase* BaseSessao();
