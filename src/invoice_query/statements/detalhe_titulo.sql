SELECT /*PRG#4306*/ v.*,
       r.numero_remessa,
       r.data_envio data_envio_remessa
  FROM (
        SELECT t.data_emissao,
               t.valor,
               t.numero_titulo,
               t.numero_titulo_banco,
               t.codigo_tipo_baixa,
               t.data_baixa,
               s.codigo_especie,
               t.data_vencimento,
               tavro_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber) valor_aberto,
               tavro_fin.pkg_titulo_receber.valor_recebido(t.sequencial_titulo_receber) valor_recebido,
               e.descricao descricao_especie_cobranca,
               (SELECT it.sequencial_remessa
                  FROM tavro_fin.instrucao_titulo it
                 WHERE it.sequencial_instrucao_receber IN (SELECT MAX(it2.sequencial_instrucao_receber)
                                                             FROM tavro_fin.instrucao_titulo it2
                                                            WHERE it2.sequencial_remessa IS NOT NULL
                                                              AND it2.sequencial_titulo_receber = t.sequencial_titulo_receber
                                                           )
                ) sequencial_remessa
          FROM tavro_fin.especie_cobranca e,
               tavro_fin.especie_titulo s,
               tavro_fin.titulo_receber t,
               tavro_fin.relacionamento_titulo_receber r,
               tavro.config_tavro conf
         WHERE r.sequencial_titulo_receber = t.sequencial_titulo_receber
           AND s.sequencial_especie_titulo = t.sequencial_especie_titulo
           AND e.id_especie_cobranca (+)   = t.id_especie_cobranca
           AND r.sequencial_pedido         = :sequencial_pedido
           AND conf.calculo_faturamento    = 'METODO_D'

        UNION ALL

        SELECT t.data_emissao,
               t.valor,
               t.numero_titulo,
               t.numero_titulo_banco,
               t.codigo_tipo_baixa,
               t.data_baixa,
               s.codigo_especie,
               t.data_vencimento,
               tavro_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber) valor_aberto,
               tavro_fin.pkg_titulo_receber.valor_recebido(t.sequencial_titulo_receber) valor_recebido,
               e.descricao descricao_especie_cobranca,
               (SELECT it.sequencial_remessa
                  FROM tavro_fin.instrucao_titulo it
                 WHERE it.sequencial_instrucao_receber IN (SELECT MAX(it2.sequencial_instrucao_receber)
                                                             FROM tavro_fin.instrucao_titulo it2
                                                            WHERE it2.sequencial_remessa IS NOT NULL
                                                              AND it2.sequencial_titulo_receber = t.sequencial_titulo_receber
                                                           )
                ) sequencial_remessa
          FROM tavro_fin.especie_cobranca e,
               tavro_fin.especie_titulo s,
               tavro_fin.titulo_receber t,
               tavro_mat.nota_saida n,
               tavro_fin.relacionamento_titulo_receber r,
               tavro.config_tavro conf
         WHERE r.sequencial_titulo_receber                                 = t.sequencial_titulo_receber
           AND s.sequencial_especie_titulo                                 = t.sequencial_especie_titulo
           AND e.id_especie_cobranca (+)                                   = t.id_especie_cobranca
           AND r.sequencial_pedido                                         = :sequencial_pedido
           AND n.sequencial_pedido                                         = r.sequencial_pedido
           AND n.sequencial_nota_saida                                     = :sequencial_nota_saida
           AND TRIM(substr(T.numero_titulo, 1, length(T.numero_titulo)-2)) = TO_CHAR(N.nota_saida)
           AND conf.calculo_faturamento                                    = 'METODO_B'
           
        UNION ALL

        SELECT t.data_emissao,
               t.valor,
               t.numero_titulo,
               t.numero_titulo_banco,
               t.codigo_tipo_baixa,
               t.data_baixa,
               s.codigo_especie,
               t.data_vencimento,
               tavro_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber) valor_aberto,
               tavro_fin.pkg_titulo_receber.valor_recebido(t.sequencial_titulo_receber) valor_recebido,
               e.descricao descricao_especie_cobranca,
               (SELECT it.sequencial_remessa
                  FROM tavro_fin.instrucao_titulo it
                 WHERE it.sequencial_instrucao_receber IN (SELECT MAX(it2.sequencial_instrucao_receber)
                                                             FROM tavro_fin.instrucao_titulo it2
                                                            WHERE it2.sequencial_remessa IS NOT NULL
                                                              AND it2.sequencial_titulo_receber = t.sequencial_titulo_receber
                                                           )
                ) sequencial_remessa
          FROM tavro_fin.titulo_receber t,
               tavro_fin.especie_cobranca e,
               tavro_fin.especie_titulo s,
               tavro_mat.nota_saida n,
               tavro_fin.relacionamento_titulo_receber r,
               tavro.config_tavro conf
         WHERE r.sequencial_titulo_receber = t.sequencial_titulo_receber
           AND nvl(r.sequencial_pedido, n.sequencial_pedido)         = n.sequencial_pedido
           AND nvl(r.sequencial_nota_saida, n.sequencial_nota_saida) = n.sequencial_nota_saida
           AND s.sequencial_especie_titulo                           = t.sequencial_especie_titulo
           AND e.id_especie_cobranca (+)                             = t.id_especie_cobranca
           AND r.sequencial_pedido                                   = :sequencial_pedido
           AND r.sequencial_nota_saida                               = :sequencial_nota_saida
           AND conf.calculo_faturamento NOT IN ('METODO_B', 'METODO_D')
) v, tavro_fin.remessa r
WHERE r.sequencial_remessa (+) = v.sequencial_remessa
ORDER BY v.data_emissao
