#pragma once
// The query through which the working store copies CV tables (CopiaTabelaCV): the researcher
// module's dstTabelasEmFlat, "SELECT * FROM %NomeTabela", with the restriction of each copy
// as a variant of the same query (the professor's identifier is bound as a parameter, never
// pasted into the text). The researcher module installs it with DefineConsultaTabelasCV.
//
//   TtkvDataSet dstTabelasEmFlat;                 // on dtbVitrum
//   TConsultaTabelasEmFlat consulta(dstTabelasEmFlat);
//   DefineConsultaTabelasCV(&consulta);
#include "store/uDexArmazem.h"
#include "cvdb/utkvDataSet.h"

class TConsultaTabelasEmFlat : public IConsultaTabelasCV {
public:
    // `consulta` must be bound to the CV database; it is left closed with the plain query.
    explicit TConsultaTabelasEmFlat(TtkvDataSet& consulta);

    plat::TDataSet& AbreTabela(const QString& tabela, TRecorteCV recorte, const QString& idCV) override;
    void FechaTabela() override;

private:
    TtkvDataSet& m_consulta;
    bool m_aberta = false;
    bool m_registraAnterior = true;
};
