#pragma once
// TvitProjetoEquipe: the project-team editor of the project window, an ordered-list editor
// (TtkvGridOrder, without up and down) over the project's team as the reference-data service
// keeps it (data kind 1, key: NRO_ID_TARQ, SEQ_ATIVIDADE, SEQ_FUNCAO_ATIV, SEQ_PROJETO), and the
// professor's co-authors (CODE, TEXT, CITA; the professor is CODE -1).
//
// Columns: "Nome" (TEXT, a combo of the co-authors), "Citação" (CITA), "Resp." (RESP, "S"/"N");
// CODE and ORDER hidden. Rules:
//   typing a name    the characters " . 0-9 ~ ^ ! # $ % & * ( ) _ + = - { } | \ ] [ : ; < > , ? / @
//                    are ignored
//   leaving it       a co-author's name (letter case aside) takes that co-author's code, name
//                    and citation; another name drops the code and takes its citation form; an
//                    empty citation is filled the same way
//   storing a row    an empty name cancels the row; otherwise RESP "N" and the next ORDER when
//                    empty, and a name without a code becomes a new co-author (written to the CV
//                    with the team when the window is confirmed); a co-author already in the
//                    team is refused ("Este colaborador já está relacionado a equipe.")
//   responsible      exactly one: a row made responsible makes the others not; with none, the
//                    professor is; evtMudouResponsavel tells each change
//   delete           the professor's row cannot go ("Não pode ser retirado o nome do autor do
//                    currículo.")
//   Enter            stores the row and goes to the next one, appending one at the end
//   Confirma         new and renamed co-authors first (kind 2), then the team (kind 1), in one
//                    transaction
#include "components/utkvGridOrder.h"

#include <QSet>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

class TvitProjetoEquipe : public TtkvGridOrder {
    Q_OBJECT
public:
    explicit TvitProjetoEquipe(QWidget* parent = nullptr);
    ~TvitProjetoEquipe() override;

    QComboBox* cbxNome = nullptr;
    QLineEdit* edtCitacao = nullptr;
    QCheckBox* chkResponsavel = nullptr;

    // The team's key; loads team and co-authors.
    void DefineProjeto(const QVariantList& chave);
    void Carrega() override;
    void Confirma() override;
    void Descarta() override;
    void Limpa() override;

    // The professor's co-authors as loaded (and added in this window).
    plat::TClientDataSet& Coautores() { return m_coautores; }
    int ProximoCodigo() const { return m_proximoCodigo; }
    // The responsible member's name (empty when none).
    QString Responsavel();
    std::function<void(const QString& nome)> evtMudouResponsavel;

    // What the controls do (tests call them as the controls would).
    void SaiDoNome();
    void SaiDaCitacao();
    // The "Resp." click on the current row.
    void AlternaResponsavel();
    // Enter: store the row, go to the next one (a new one after the last).
    void Avanca();

    static QString FiltraNome(const QString& texto);
    static QString TextoJaNaEquipe();       // "Este colaborador já está relacionado a equipe."
    static QString TextoProfessorFica();    // "Não pode ser retirado o nome do autor do currículo."

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void instalaRegras();
    void antesDeGravar(plat::TDataSet& d);
    void depoisDeGravar();
    void garanteResponsavel(int codigoNovoResponsavel);
    void avisaResponsavel();
    void preencheNomes();
    plat::TClientDataSet m_coautores;
    int m_proximoCodigo = 1;
    QSet<int> m_codigosNovos;          // co-authors created in this window
    bool m_ajustando = false;          // the editor's own writes (loading, renumbering, responsible)
    QString m_ultimoResponsavel;
    QString m_nomeAntes;               // the name when the row's edit began
};
