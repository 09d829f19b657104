#pragma once
// Small data-aware controls of the wizard's pages: each shows one field of the current record
// of a data source and writes the professor's changes into it (the record goes into edit
// first). They follow the dataset through a data link, like the grids:
//
//   TDexComboDados pais(painel);                  // a drop-down list of another dataset's rows
//   pais.SetLista(&dstPais2, "SGL_PAIS", "DSC_ABREV");
//   pais.SetCampo(&dsrOutraAtuacao, "Sgl_Pais");  // stores SGL_PAIS, shows DSC_ABREV
//   pais.AoFechar = [&] { ... };                  // the list closed up, or the control lost the focus
//
//   TDexMemoDados comentario(painel);             // a memo with a typing limit
//   comentario.SetCampo(&dsrOutraAtuacao, QString::fromUtf8("Comentário"));
//   comentario.SetMaximo(60);
//
// Nothing is written while the dataset is closed; a value the field refuses is shown to the
// professor and the control shows the field again.
#include "platform/DataSet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>
#include <memory>

// The link of a control to one field of a data source's current record.
class TDexVinculoCampo : public plat::TDataLink {
public:
    explicit TDexVinculoCampo(std::function<void()> mostra) : m_mostra(std::move(mostra)) {}
    QString NomeCampo;
    plat::TField* Campo() const;
    // Puts the record into edit (when browsing) and stores the value; false when refused.
    bool Grava(const QVariant& valor);
    bool Gravando() const { return m_gravando; }

protected:
    // While the control writes, the record's echoes are not shown back into it (the edit it
    // starts would otherwise replace what is being typed with the value before it).
    void ActiveChanged() override { mostra(); }
    void DataSetChanged() override { mostra(); }
    void DataSetScrolled(int) override { mostra(); }
    void RecordChanged(plat::TField* campo) override;
    void EditingChanged() override { mostra(); }
    void LayoutChanged() override { mostra(); }
    void mostra() { if (!m_gravando) m_mostra(); }

private:
    std::function<void()> m_mostra;
    bool m_gravando = false;
};

// A drop-down list (no typing) whose items are rows of a list dataset: the key field is
// stored, the shown fields ("SGL_UF;DSC_UF") are shown side by side.
class TDexComboDados : public QComboBox {
    Q_OBJECT
public:
    explicit TDexComboDados(QWidget* parent = nullptr);
    ~TDexComboDados() override;

    void SetCampo(plat::TDataSource* fonte, const QString& campo);
    void SetLista(plat::TDataSet* lista, const QString& campoChave, const QString& camposMostrados);
    // Reads the list's rows again (after the list dataset was reopened or refiltered).
    void RecarregaLista();
    // The key the record holds (invalid when none) and the text shown for it.
    QVariant Chave() const;
    QString TextoMostrado() const { return currentText(); }
    // Chooses an item by its key as the professor would: the record goes into edit and the
    // key is stored; false when the key is not in the list or the field refused it.
    bool Escolhe(const QVariant& chave);
    int ItemDaChave(const QVariant& chave) const;

    // The list closed up, or the control lost the focus.
    std::function<void()> AoFechar;

    void hidePopup() override;

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    void mostra();
    void escolhido(int indice);
    TDexVinculoCampo m_vinculo;
    plat::TDataSet* m_lista = nullptr;
    QString m_campoChave;
    QStringList m_camposMostrados;
    bool m_mostrando = false;
};

// A memo bound to a text field; at most `maximo` characters are typed (0: the field's size).
class TDexMemoDados : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TDexMemoDados(QWidget* parent = nullptr);
    ~TDexMemoDados() override;
    void SetCampo(plat::TDataSource* fonte, const QString& campo);
    void SetMaximo(int maximo) { m_maximo = maximo; }
    int Maximo() const { return m_maximo; }

private:
    void mostra();
    void mudou();
    TDexVinculoCampo m_vinculo;
    int m_maximo = 0;
    bool m_mostrando = false;
};

// A one-line edit bound to a field (read-only when asked).
class TDexEditDados : public QLineEdit {
    Q_OBJECT
public:
    explicit TDexEditDados(QWidget* parent = nullptr);
    ~TDexEditDados() override;
    void SetCampo(plat::TDataSource* fonte, const QString& campo);

private:
    void mostra();
    void mudou(const QString& texto);
    TDexVinculoCampo m_vinculo;
    bool m_mostrando = false;
};
