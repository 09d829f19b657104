#pragma once
// Name matching of the lookup combos, the area picker and the registration wizards, without
// widgets: the comparable form of a name, the search of typed words in order, the row filter
// that applies it to a list dataset, the expansion of abbreviations of a typed name, the
// similar-name test, the joining of filter clauses and the acronym made different by "*".
//
//   TtkvFiltroPalavras filtro;
//   filtro.Instala(cdsInstituicao, "NME_INST");   // keeps the list's own filter handler
//   filtro.DefineBusca("fed rio");                // "Universidade Federal do Rio de Janeiro"
//   ...
//   filtro.Remove();                              // the list as it was
#include "platform/DataSet.h"

#include <QString>
#include <QStringList>

#include <memory>

// Each character through the plain-word accent removal (capitals, the common Portuguese
// accents and the cedilla removed).
QString TextoSemAcento(const QString& texto);
// The form in which two names count as equal: trimmed, in capitals, without accents.
QString TextoComparavel(const QString& texto);
bool TextosEquivalentes(const QString& a, const QString& b);

// The typed words of a search, ready to test many rows.
class TPalavrasEmOrdem {
public:
    TPalavrasEmOrdem() = default;
    explicit TPalavrasEmOrdem(const QString& busca);
    bool Vazia() const { return m_palavras.isEmpty(); }
    const QStringList& Palavras() const { return m_palavras; }
    // Every word occurs in the text (compared without case and accents), each one at or
    // after the end of the previous occurrence plus one character.
    bool Aceita(const QString& texto) const;
    // The same on a text already in TextoSemAcento form.
    bool AceitaNormalizado(const QString& normalizado) const;

private:
    QStringList m_palavras;
    // The text being tested, normalised into a buffer reused from row to row. Kept here, not
    // in a thread_local: one with a destructor would pin the module in memory (dlclose could
    // not unload it, and its unload would then run after its statics were gone).
    mutable QString m_normalizado;
};
bool PalavrasEmOrdem(const QString& texto, const QString& busca);

// The word search as a row filter of a list dataset: the dataset's own filter handler (when
// it has one) runs first, then the rows whose `campo` does not hold the words in order are
// left out. The dataset's handler and filtered state come back on Remove (and on
// destruction). The search needs a text field; on another kind of field every row passes.
class TtkvFiltroPalavras {
public:
    TtkvFiltroPalavras() = default;
    ~TtkvFiltroPalavras();
    TtkvFiltroPalavras(const TtkvFiltroPalavras&) = delete;
    TtkvFiltroPalavras& operator=(const TtkvFiltroPalavras&) = delete;

    void Instala(plat::TDataSet& ds, const QString& campo);
    void Remove();
    // Forgets the list without touching it (the list is gone).
    void Esquece();
    bool Instalado() const { return m_ds != nullptr; }
    plat::TDataSet* DataSet() const { return m_ds; }
    // Sets the typed text and filters the list again (an empty text lets every row pass).
    void DefineBusca(const QString& busca);
    const QString& Busca() const { return m_busca; }

private:
    // What the installed handler reads; shared with it, so that a handler left on a list
    // whose filter object is gone never reads freed memory.
    struct Estado {
        QString campo;
        TPalavrasEmOrdem palavras;
        plat::TDataSet::TFilterRecordEvent anterior;
        bool campoTexto = false;
        int indice = -1;
    };
    plat::TDataSet* m_ds = nullptr;
    QString m_busca;
    std::shared_ptr<Estado> m_estado;
    bool m_filtradoAntes = false;
    QString m_textoAntes;
};

// Punctuation becomes blanks; "UNIV" and "UNIVER" become "Universidade", "FED" "Federal de",
// "DEPTO" "Departamento" (compared without case); every other word is written in title case
// (particles in small letters, Roman numerals in capitals, other words capitalised, acronyms
// too); one blank between words.
QString ExpandeAbreviaturas(const QString& nome);

// Joins two filter clauses with " and " (either may be empty).
QString JuntaFiltro(const QString& filtro, const QString& clausula);

// The two forms of a name that the similar-name search compares.
struct TFormasNome {
    QStringList chaves;     // phonetic keys
    QStringList palavras;   // plain words
};
TFormasNome FormasNome(const QString& nome);
// An existing name is similar to a new one when every phonetic key of the new name is among
// the existing name's keys, or else every plain word of it among the existing name's words.
bool NomeSemelhante(const TFormasNome& novo, const QString& existente);

// The acronym made different from an existing one: one "*" more. Empty when the result
// would not fit in `largura` characters (0 or less: no limit).
QString SiglaDiferenciada(const QString& sigla, int largura);
