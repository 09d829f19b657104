/*
 * Builds the dialog in which the professor picks the institution, the graduate course and the base
 * year, then checks and stores that choice. The constructor lays out the picture, the backdrop,
 * two read-only fields and the TtkvInstituicao chooser, and routes the chooser's before-click and
 * confirmation events to this class's handlers. FormShow runs those handlers once, so the
 * remembered choice is read from the per-user settings and checked by temAtuacao before the fields
 * show it. Clicking or typing in either read-only field opens the chooser. btnConfirmaClick copies
 * the choice into DadosSessao, writes the codes back to the settings and calls Confirma.
 */
#include "module/uDexExportaCursoPG.h"

#include "components/utkvDialogs.h"
#include "components/utkvInterfaceVisual.h"
#include "cvdb/uvitDatabaseServ.h"
#include "environment/uDexGlobal.h"
#include "module/uvitInterVitrumClientBind.h"
#include "platform/Exceptions.h"

#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSpinBox>

namespace {

// Unit name under which temAtuacao loads its named queries.
const QString kUnidade = QStringLiteral("uDexExportaCursoPG");
// Settings value names for the last chosen institution and course codes; btnInstituicaoAntesClique
// reads them and btnConfirmaClick writes them.
const QString kUltimaInst = QStringLiteral("UltimaInstProQuorel");
const QString kUltimoCurso = QStringLiteral("UltimoCursoProQuorel");

// Makes a sunken line whose direction follows the rectangle: a wider-than-tall rectangle gives a
// horizontal line, so QRect(10,158,379,2) is horizontal and QRect(10,160,2,136) is vertical.
QFrame* chanfro(QWidget* pai, const char* nome, const QRect& r)
{
    auto* f = new QFrame(pai);
    f->setObjectName(QString::fromLatin1(nome));
    f->setFrameShape(r.width() > r.height() ? QFrame::HLine : QFrame::VLine);
    f->setFrameShadow(QFrame::Sunken);
    f->setGeometry(r);
    return f;
}

// Makes a label at a fixed geometry; negrito replaces the font with bold 8-point Arial, which is
// used for the group caption and the year caption.
QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto, const QRect& r, bool negrito = false)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    if (negrito) {
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(8);
        f.setBold(true);
        l->setFont(f);
    }
    l->setGeometry(r);
    return l;
}

} // namespace

// Geometry is in absolute pixels inside pnlLocalJanelas; the chooser and dstDataSet both take
// DatabaseServico() as it is at the moment the dialog is built.
TfDexExportaCursoPG::TfDexExportaCursoPG(QWidget* dono, IIVitHost* host) : TfTelarAppEdicao(dono), m_host(host)
{
    DefineNomeClasse(QStringLiteral("TfDexExportaCursoPG"));
    setWindowTitle(QStringLiteral("Indicação do Programa de Pós-Graduação"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    resize(399, 352);

    QWidget* area = pnlLocalJanelas;
    imgLogo = new QLabel(area);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setScaledContents(true);
    imgLogo->setGeometry(0, 0, 399, 302);
    // The picture is part of the dialog's layout: without it the dialog is not created.
    const QString figura = Ambiente().pastaImagens + QStringLiteral("LogoAberturaDex.bmp");
    QPixmap logo;
    // Existence is checked before loading, so a missing file and an unreadable one raise the same
    // exception, which carries the full path.
    if (!QFileInfo::exists(figura) || !logo.load(figura))
        throw plat::Exception(QStringLiteral("Não foi possível abrir o arquivo ") + figura);
    imgLogo->setPixmap(logo);

    // The fields sit on a plain backdrop so that the picture's texts do not run under them.
    auto* fundo = new QFrame(area);
    fundo->setObjectName(QStringLiteral("pnlPrograma"));
    fundo->setAutoFillBackground(true);
    fundo->setGeometry(10, 158, 379, 138);
    // The five lines frame the backdrop rectangle from 10,158 to 389,296 as a bevelled box; Bevel1
    // and bvlBarraSuperior2 stack two 2-pixel lines along its top edge.
    Bevel1 = chanfro(area, "Bevel1", QRect(10, 158, 379, 2));
    bvlBarraSuperior2 = chanfro(area, "bvlBarraSuperior2", QRect(10, 160, 379, 2));
    bvlBarraEsquerda = chanfro(area, "bvlBarraEsquerda", QRect(10, 160, 2, 136));
    bvlBarraDireita = chanfro(area, "bvlBarraDireita", QRect(387, 160, 2, 136));
    bvlBarraInferior = chanfro(area, "bvlBarraInferior", QRect(10, 294, 379, 2));
    // The caption sits at y 151, across the top border; its filled background, after adjustSize
    // shrinks the label to its text, covers the border line behind the text.
    lblPrograma = rotulo(area, "lblPrograma", QStringLiteral(" Programa de pós-graduação a ser avaliado "),
                         QRect(20, 151, 250, 16), true);
    lblPrograma->setAutoFillBackground(true);
    lblPrograma->adjustSize();

    lblIntituicao = rotulo(area, "lblIntituicao", QStringLiteral("Instituição"), QRect(22, 172, 200, 14));
    edtInstituicao = new QLineEdit(area);
    edtInstituicao->setObjectName(QStringLiteral("edtInstituicao"));
    // Both fields are display-only; btnInstituicaoNaConfirmacao clears and fills them.
    edtInstituicao->setReadOnly(true);
    edtInstituicao->setGeometry(22, 187, 290, 21);
    lblNomeCurso = rotulo(area, "lblNomeCurso", QStringLiteral("Nome do curso"), QRect(22, 213, 200, 14));
    edtCurso = new QLineEdit(area);
    edtCurso->setObjectName(QStringLiteral("edtCurso"));
    edtCurso->setReadOnly(true);
    edtCurso->setGeometry(22, 228, 290, 21);
    // The filter turns clicks and typing in these two fields into opening the chooser (see
    // eventFilter).
    for (QLineEdit* e : {edtInstituicao, edtCurso}) e->installEventFilter(this);

    btnInstituicao = new TtkvInstituicao(area);
    btnInstituicao->setObjectName(QStringLiteral("btnInstituicao"));
    btnInstituicao->setHint(QStringLiteral("Escolher Instituição"));
    btnInstituicao->setObjDatabase(DatabaseServico());
    btnInstituicao->setEnmEstilo(ieaInstituicaoCurso);
    btnInstituicao->strGrauCurso = QStringLiteral("MD");
    btnInstituicao->bolUsarTabelaOutra = false;
    btnInstituicao->setStrCaption(QStringLiteral("Instituição"));
    // The chooser calls back through lambdas that capture this, which is why the destructor clears
    // them.
    btnInstituicao->evtAntesClique = [this](TtkvInstituicao& c) { btnInstituicaoAntesClique(c); };
    btnInstituicao->evtNaConfirmacao = [this](TtkvInstituicao& c) { btnInstituicaoNaConfirmacao(c); };
    btnInstituicao->setGeometry(320, 184, 59, 53);
    // The chooser's button takes the colour of the button bar.
    btnInstituicao->setBtnColor(pnlBarraBotoes->palette().color(QPalette::Window));

    lblAnoAvaliacao = rotulo(area, "lblAnoAvaliacao", QStringLiteral("Ano-base"), QRect(22, 262, 60, 14), true);
    edtAno = new QSpinBox(area);
    edtAno->setObjectName(QStringLiteral("edtAno"));
    edtAno->setToolTip(QStringLiteral("Período anual ao qual se refere a quorel de dados da pós-gradução"));
    // The year is limited to 2001–2010 and starts at 2003; btnConfirmaClick stores it as text, so
    // 2003 becomes "2003".
    edtAno->setRange(2001, 2010);
    edtAno->setValue(2003);
    edtAno->setGeometry(84, 258, 64, 22);

    // Dataset that temAtuacao reuses for both of its queries.
    dstDataSet.SetName(QStringLiteral("dstDataSet"));
    dstDataSet.SetDatabase(DatabaseServico());
}

TfDexExportaCursoPG::~TfDexExportaCursoPG()
{
    // The callbacks are cleared first because they capture this, while the chooser is a child
    // widget that Qt deletes only after this destructor body, in the QWidget base.
    btnInstituicao->evtAntesClique = nullptr;
    btnInstituicao->evtNaConfirmacao = nullptr;
}

QString TfDexExportaCursoPG::TextoSemAtuacao()
{
    // Message shown by btnInstituicaoNaConfirmacao when temAtuacao finds no activity.
    return QStringLiteral("Não existe nenhuma atuação profissional relacionada a esta instituição.\r\n"
                          "Ou você precisa incluir uma atuação profissional para ela,\r\n"
                          "ou selecionar a instituição correta.");
}

QString TfDexExportaCursoPG::TextoEscolhaPrograma()
{
    return QStringLiteral("Devem ser escolhidos a instituição e o curso de pós-graduação\r\n"
                          "para onde serão exportados os dados do currículo.");
}

void TfDexExportaCursoPG::FormShow()
{
    // Replays one chooser round without user input. The before-click handler loads the remembered
    // codes, and AtualizaDescricoes then fills in the names. The confirmation handler comes last
    // because it returns early when both the sigla and the name are empty.
    TfTelarAppEdicao::FormShow();
    btnInstituicaoAntesClique(*btnInstituicao);
    btnInstituicao->AtualizaDescricoes();
    btnInstituicaoNaConfirmacao(*btnInstituicao);
    CentralizaJanela(this, 0, 0);
}

void TfDexExportaCursoPG::btnInstituicaoAntesClique(TtkvInstituicao& c)
{
    c.DefineIdentificador(QStringLiteral("1234567890"));
    // Remembered codes are applied only when neither an institution nor a course is set, so an
    // existing selection survives every later opening.
    if (c.Valores().codigoInstituicao.isEmpty() && c.Valores().codigoCurso.isEmpty()) {
        const QString chave = Ambiente().chaveConfigUsuario;
        c.DefineCodigo(LeRegistro(chave, kUltimaInst, trString).toString());
        c.DefineCurso(LeRegistro(chave, kUltimoCurso, trString).toString());
    }
}

bool TfDexExportaCursoPG::temAtuacao(const QString& codigoInterno)
{
    // The guard closes the dataset on every exit, including an exception thrown by a query.
    struct Fecha {
        TtkvDataSet& q;
        ~Fecha() { q.Close(); }
    } fecha{dstDataSet};
    dstDataSet.Close();
    // The first query maps the internal code to its top-level institution; when it returns no row,
    // an empty macro code is still passed to the second query.
    dstDataSet.LoadQuery(kUnidade, QStringLiteral("dstDataSet.InstituicaoMacro"));
    dstDataSet.ParamByName(QStringLiteral("pCodInst")).SetAsString(codigoInterno);
    dstDataSet.Open();
    const QString macro = dstDataSet.IsEmpty() ? QString() : dstDataSet.Fields(0).AsString();
    dstDataSet.Close();
    dstDataSet.LoadQuery(kUnidade, QStringLiteral("dstDataSet.AtividadeInstituicao"));
    // The second query looks for activity of the current CV (session slot sesIdCV) at that
    // top-level institution; any row at all counts as yes.
    dstDataSet.ParamByName(QStringLiteral("NROID")).SetAsString(DadosSessao[sesIdCV].toString());
    dstDataSet.ParamByName(QStringLiteral("pCodInstMacro")).SetAsString(macro);
    dstDataSet.Open();
    return !dstDataSet.IsEmpty();
}

void TfDexExportaCursoPG::btnInstituicaoNaConfirmacao(TtkvInstituicao& c)
{
    edtInstituicao->clear();
    edtCurso->clear();
    const TValoresInstituicao& v = c.Valores();
    // With no sigla and no name nothing is selected: the fields stay empty and the host is not
    // told.
    if (v.siglaInstituicao.isEmpty() && v.nomeInstituicao.isEmpty()) return;
    const QString codigo = c.CodigoSelecionado();
    // The host is told before the activity check, so it hears the choice even when the check then
    // fails.
    if (m_host) m_host->InformaCursoEscolhido(codigo, v.codigoCurso);
    if (temAtuacao(codigo)) {
        // The text joins the sigla and the selected name with " - ": sigla ABC and name Foo give
        // "ABC - Foo".
        edtInstituicao->setText(v.siglaInstituicao + QStringLiteral(" - ") + c.NomeSelecionado());
        edtCurso->setText(v.nomeCurso);
        return;
    }
    // On failure an error box appears and the selection is cleared, so both fields stay empty.
    MensagemDlg(TextoSemAtuacao(), tmError, {bmOK}, 0);
    // Names go with the codes, so that a later refresh does not report the same choice again.
    c.LimpaSelecao();
}

void TfDexExportaCursoPG::btnConfirmaClick(QObject*)
{
    const QString codigo = btnInstituicao->CodigoSelecionado();
    const TValoresInstituicao& v = btnInstituicao->Valores();
    // Both the selected code and the course code are required; if either is missing, an
    // information box appears and the dialog stays open.
    if (codigo.isEmpty() || v.codigoCurso.isEmpty()) {
        MensagemDlg(TextoEscolhaPrograma(), tmInformation, {bmOK}, 0);
        return;
    }
    // The session slots receive the choice; the settings then store the same two codes, so the
    // next FormShow offers them again.
    DadosSessao[sesAnoBase] = QString::number(edtAno->value());
    DadosSessao[sesCodInstituicao] = codigo;
    DadosSessao[sesCodCurso] = v.codigoCurso;
    DadosSessao[sesNomeCurso] = v.nomeCurso;
    DadosSessao[sesNomeInstituicao] = btnInstituicao->NomeSelecionado();
    DadosSessao[sesSiglaInstituicao] = v.siglaInstituicao;
    const QString chave = Ambiente().chaveConfigUsuario;
    GravaRegistro(chave, kUltimaInst, DadosSessao[sesCodInstituicao], trString);
    GravaRegistro(chave, kUltimoCurso, DadosSessao[sesCodCurso], trString);
    Confirma();
}

bool TfDexExportaCursoPG::eventFilter(QObject* o, QEvent* e)
{
    // Only the two read-only fields are handled here; every other object and event goes to the
    // base filter.
    if (o == edtInstituicao || o == edtCurso) {
        bool abre = false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            abre = true;
            break;
        case QEvent::KeyPress: {
            // Keys that move the focus or close the window are not typing.
            const int k = static_cast<QKeyEvent*>(e)->key();
            // Any other key, including letters and Enter, counts as typing and opens the chooser.
            abre = k != Qt::Key_Tab && k != Qt::Key_Backtab && k != Qt::Key_Escape && k != Qt::Key_Shift
                && k != Qt::Key_Control && k != Qt::Key_Alt && k != Qt::Key_Meta && k != Qt::Key_F1;
            break;
        }
        default:
            break;
        }
        if (abre) {
            // The chooser opens under TrataErros, and returning true stops the event there, so the
            // press never reaches the field.
            TrataErros([this] { btnInstituicao->AbreSelecao(); });
            return true;
        }
    }
    return TfTelarAppEdicao::eventFilter(o, e);
}
