SELECT /*PRG#4307*/ t.data_emissao,
       t.valor,
       t.numero_titulo,
       t.codigo_tipo_baixa,
       t.data_baixa,
       s.codigo_especie,
       t.data_vencimento,
       tavro_fin.pkg_titulo_receber.valor_aberto(t.sequencial_titulo_receber) valor_aberto,
       tavro_fin.pkg_titulo_receber.valor_recebido(t.sequencial_titulo_receber) valor_recebido,
       e.descricao descricao_especie_cobranca
  FROM tavro_fin.titulo_receber t,
       tavro_mat.nota_saida n,
       tavro_fin.relacionamento_titulo_receber r,
       tavro_fin.especie_cobranca e,
       tavro_fin.especie_titulo s
 WHERE r.sequencial_titulo_receber                                 = t.sequencial_titulo_receber
   AND s.sequencial_especie_titulo                                 = t.sequencial_especie_titulo
   AND e.id_especie_cobranca (+)                                   = t.id_especie_cobranca
   AND r.sequencial_pedido                                         = :sequencial_pedido
   and n.sequencial_pedido                                         = r.sequencial_pedido
   and n.sequencial_nota_saida                                     = :sequencial_nota_saida
   and TRIM(substr(t.numero_titulo, 1, length(t.numero_titulo)-2)) = to_char(n.nota_saida)
ORDER BY data_emissao
