#pragma once
// Bibliographic productions (codes starting with "1", except "133", which is an edited work
// of the technical family): seven kinds under `bibliografica`.
#include "export/uExpXMLProducoes.h"

namespace bibliografica {
const TDescricaoTipo& TArtigoPeriodico();          // "11"           artigo_periodico
const TDescricaoTipo& TLivros();                   // "131", "132"   livro
const TDescricaoTipo& TTrabalhoAnais();            // "12"           trabalho_anais
const TDescricaoTipo& TTraducao();                 // "1A"           traducao
const TDescricaoTipo& TPartituraMusical();         // "1B"           partitura_musical
const TDescricaoTipo& TArtigoJornalRevista();      // "14"           artigo_jornal_revista
const TDescricaoTipo& TOutraProdBibliografica();   // "1Z"           outra_producao_bibliografica
} // namespace bibliografica

class TProducaoBibliografica : public TProducoes {
public:
    using TProducoes::TProducoes;
    void GerarProducoes(IXMLQuorel_docente raiz) override;
    static const TDescricaoFamilia& Familia();
};
