-- Queries of the initialisation data module (session start).

-- @query dstRecursoHumano
-- @params NROID:text
SELECT * FROM EN_RECURSO_HUMANO WHERE NRO_ID_TARQ=:NROID

-- @query dstCursoExistente
-- @params pCodCurso:text
SELECT CR.COD_CURSO, CR.COD_CURSO_NORVA FROM EN_CURSO AS CR where ((CR.COD_CURSO)=:pCodCurso) AND ((CR.COD_NIVEL_CURSO) In ('MD','GD','GM'))

-- @query dstSeqAtividade
-- @params pCodInst:text, NROID:text
-- @base EN_ATIVIDADE_PROFISSIONAL key NRO_ID_TARQ,SEQ_ATIVIDADE
SELECT * FROM EN_ATIVIDADE_PROFISSIONAL AS AP WHERE (((AP.COD_INST)=:pCodInst) AND ((AP.NRO_ID_TARQ)=:NROID))

-- @query dstMaximoAtividade
-- @params NROID:text
SELECT max(AP.SEQ_ATIVIDADE) as Maximo FROM  EN_ATIVIDADE_PROFISSIONAL AS AP WHERE (AP.NRO_ID_TARQ =:NROID)

-- @query dstSeqFuncaoAtividadeA
-- @params NROID:text, pSeqAtiv:int, pCodCurso:text, Ano1:text, Ano2:text
-- @base RE_FUNCAO_ATIVIDADE key NRO_ID_TARQ,SEQ_ATIVIDADE,SEQ_FUNCAO_ATIV
SELECT * FROM RE_FUNCAO_ATIVIDADE AS FA WHERE (((FA.NRO_ID_TARQ)=:NROID) AND ((FA.SEQ_ATIVIDADE)=:pSeqAtiv) AND ((FA.COD_NATUR_ATIV)='A') AND ((FA.COD_CURSO)=:pCodCurso) AND ((FA.ANO_INIC)<= :Ano1) AND ((FA.ANO_FIM)>= :Ano2 Or (FA.ANO_FIM) Is Null))

-- @query dstMaximoFuncaoAtividade
-- @params NROID:text, pSeqAtiv:int
SELECT max(FA.SEQ_FUNCAO_ATIV) as Maximo FROM  RE_FUNCAO_ATIVIDADE AS FA WHERE (FA.NRO_ID_TARQ =:NROID) AND (FA.SEQ_ATIVIDADE =:pSeqAtiv)

-- @query dstNaturezaAtividade
-- @base EN_NATUREZA_ATIV key COD_NATUR_ATIV
SELECT * FROM EN_NATUREZA_ATIV AS NA WHERE (((NA.COD_NATUR_ATIV)='A'));

-- @query dstEspecificacaoAtividade
-- @params NROID:text, pSeqAtiv:int, pFuncaoAtiv:int
-- @base EN_ESPECIFICACAO_ATIV key NRO_ID_TARQ,SEQ_ATIVIDADE,SEQ_FUNCAO_ATIV,SEQ_ESPECIFICACAO
SELECT * FROM EN_ESPECIFICACAO_ATIV AS EA WHERE (((EA.NRO_ID_TARQ)=:NROID) AND ((EA.SEQ_ATIVIDADE)=:pSeqAtiv) AND ((EA.SEQ_FUNCAO_ATIV)=:pFuncaoAtiv))

-- @query dstHistoricosCadastrados
-- @params NROID:text, pSeqAtiv:int, Ano1:text, Ano2:text
-- @base EN_HISTORICO_ATIVIDADE key NRO_ID_TARQ,SEQ_ATIVIDADE,SEQ_HISTORICO
SELECT * FROM EN_HISTORICO_ATIVIDADE AS HA WHERE (((HA.NRO_ID_TARQ)=:NROID) AND ((HA.SEQ_ATIVIDADE)=:pSeqAtiv) AND ((HA.ANO_INIC)<=:Ano1) AND ((HA.ANO_FIM)>=:Ano2 Or (HA.ANO_FIM) Is Null))

-- @query dstMaximoHistorico
-- @params NROID:text, pSeqAtiv:int
SELECT max(HA.SEQ_HISTORICO) as Maximo FROM  EN_HISTORICO_ATIVIDADE AS HA WHERE (HA.NRO_ID_TARQ =:NROID) AND (HA.SEQ_ATIVIDADE =:pSeqAtiv)

-- @query dstSeqHistorico
-- Declared by the module but not used.
-- @params NROID:text, pSeqAtiv:int
SELECT * FROM EN_HISTORICO_ATIVIDADE AS HA WHERE (((HA.NRO_ID_TARQ)=:NROID) AND ((HA.SEQ_ATIVIDADE)=:pSeqAtiv))

-- @query dstVerificaNivelFormacao
-- @params NivFr:text
-- @base EN_NIVEL_FORM key COD_NIVEL_FORM
SELECT f.COD_NIVEL_FORM, f.DSC_NIVEL_FORM, f.SEQ_ORDEM_NIVEL_FORM FROM EN_NIVEL_FORM AS f WHERE (((f.COD_NIVEL_FORM)=:NivFr));
