select /*PRG#4307*/ * from (
     select * from (
     select item_saida_produto.quantidade,
            item_saida_produto.peso,
            item_saida_produto.valor_unitario,
            item_saida_produto.desconto,
            produto.codigo_produto,
            '('||trim(grupo_icms.codigo_grupo_icms)||')'||decode(produto_p.substituicao_pis_cofins,0,' ','*')||produto.descricao_faturamento || '   ' || produto.embalagem  nome_produto,
            produto_p.classificacao_fiscal,
            produto.codigo_unidade_medida,
            item_saida_produto.aliquota_icms,
            produto_p.codigo_situacao_tributaria,
            round (decode(item_saida_produto.tipo_unidade_medida,'P',(item_saida_produto.peso * item_saida_produto.valor_unitario), (item_saida_produto.quantidade * item_saida_produto.valor_unitario)) - (decode(item_saida_produto.tipo_unidade_medida,'P',(item_saida_produto.peso * item_saida_produto.valor_unitario), (item_saida_produto.quantidade * item_saida_produto.valor_unitario)) * (item_saida_produto.desconto/100)),2) valor_total_produto,
            unidade_medida.descricao,
            produto.sequencial_linha
       from tavro_ven.item_saida_produto,
            tavro_ven.item_grupo_icms,
            tavro_ven.grupo_icms,
            tavro_ven.produto produto_p,
            tavro_mat.material,
            tavro_mat.unidade_medida,
            tavro_ven.produto,
            tavro_mat.estado,
            tavro_fin.cliente,
            tavro_ven.pedido,
            tavro_mat.nota_saida
      where nota_saida.sequencial_nota_saida            = :sequencial_nota
        and pedido.sequencial_pedido                    = nota_saida.sequencial_pedido
        and cliente.codigo_cliente                      = pedido.codigo_cliente
        and estado.uf                                   = cliente.uf
        and item_saida_produto.sequencial_nota_saida    = nota_saida.sequencial_nota_saida
        and produto.sequencial_produto                  = item_saida_produto.sequencial_produto
        and material.codigo_material                    = produto.codigo_material
        and produto_p.codigo_material                   = produto.codigo_material
        and produto_p.quantidade_caixa                  = 1
        and produto_p.codigo_unidade_medida             = material.codigo_unidade_medida
        and grupo_icms.sequencial_grupo_icms            = produto_p.sequencial_grupo_icms
        and item_grupo_icms.sequencial_grupo_icms       = grupo_icms.sequencial_grupo_icms
        and item_grupo_icms.destino                     = estado.codigo_regiao_uf
        and item_grupo_icms.sequencial_categoria_pedido = pedido.sequencial_categoria_pedido
        and unidade_medida.codigo_unidade_medida        = produto.codigo_unidade_medida
        
     UNION ALL

     select DISTINCT 0 quantidade,
            0 peso,
            nvl(MAX(percentual),0) valor_unitario,
            0 desconto,
            null codigo_produto,
            ('Desconto de ' || MAX(ITEM_GRUPO_ICMS.ALIQUOTA) || '% (Art. 84 do anexo I do RICMS)')  nome_produto,
            NULL classificacao_fiscal,
            NULL codigo_unidade_medida,
            0 aliquota_icms,
            NULL codigo_situacao_tributaria,
            MAX(valor) valor_total_produto,
            NULL descricao,
            NULL sequencial_linha
       from tavro_ven.item_saida_produto,
            tavro_ven.item_grupo_icms,
            tavro_ven.grupo_icms,
            tavro_ven.produto produto_p,
            tavro_mat.material,
            tavro_mat.unidade_medida,
            tavro_ven.produto,
            tavro_mat.estado,
            tavro_fin.cliente,
            tavro_mat.nota_saida,
            tavro_mat.nota_saida_desconto,
            tavro_ven.categoria_pedido
      where nota_saida.sequencial_nota_saida            = :sequencial_nota
        and cliente.codigo_cliente                      = nota_saida.codigo_cliente
        and estado.uf                                   = cliente.uf
        and item_saida_produto.sequencial_nota_saida    = nota_saida.sequencial_nota_saida
        and produto.sequencial_produto                  = item_saida_produto.sequencial_produto
        and material.codigo_material                    = produto.codigo_material
        and produto_p.codigo_material                   = produto.codigo_material
        and produto_p.quantidade_caixa                  = 1
        and produto_p.codigo_unidade_medida             = material.codigo_unidade_medida
        and grupo_icms.sequencial_grupo_icms            = produto_p.sequencial_grupo_icms
        and item_grupo_icms.sequencial_grupo_icms       = grupo_icms.sequencial_grupo_icms
        and item_grupo_icms.destino                     = estado.codigo_regiao_uf
        and item_grupo_icms.sequencial_categoria_pedido = nota_saida.sequencial_categoria_pedido
        and unidade_medida.codigo_unidade_medida        = produto.codigo_unidade_medida
        and categoria_pedido.valida_suframa             = 1
        and cliente.suframa IS NOT NULL
        and cliente.data_validade_suframa               >= nota_saida.data_emissao
        and nota_saida_desconto.tipo                    = 'SF'
        and nota_saida_desconto.sequencial_nota_saida   = nota_saida.sequencial_nota_saida
        and categoria_pedido.sequencial_categoria_pedido = nota_saida.sequencial_categoria_pedido
       -- Added to the original text: this branch aggregates without GROUP BY, so
       -- with no free-zone discount it still yields one row of nulls, an empty
       -- discount line on every invoice.
       having count(*) > 0
   
        
    )    
   order by descricao,
            sequencial_linha,
            codigo_produto
)            
            
union all

select 0 quantidade,
       0 peso,
       nvl(percentual,0) valor_unitario,
       0 desconto,
       null codigo_produto,
       decode(tipo, 'PR', 'Desconto Promocional', 'ES', 'Desconto Especial', 'CO', 'Desconto Concedido', 'TR', 'Desconto Promocional **' ,'') nome_produto,
       null classificacao_fiscal,
       null codigo_unidade_medida,
       0 aliquota_icms,
       null codigo_situacao_tributaria,
       valor valor_total_produto,
       NULL descricao,
       NULL sequencial_linha
  from tavro_mat.nota_saida_desconto
 where sequencial_nota_saida    = :sequencial_nota
   and nota_saida_desconto.tipo <> 'SF'

union all

select * from (
     select item_nota_servico.quantidade, 
            item_nota_servico.peso,
            item_nota_servico.valor_unitario, 
            0 desconto, 
            produto.codigo_produto, 
            item_nota_servico.descricao nome_produto,    
            produto.classificacao_fiscal,
            item_nota_servico.codigo_unidade_medida,
            0 aliquota_icms,
            item_nota_servico.codigo_situacao_tributaria,
            valor_total valor_total_produto,
            NULL descricao,
            NULL sequencial_linha
       from tavro_mat.item_nota_servico,
            tavro_ven.produto
      where sequencial_item_nota_servico = produto.sequencial_produto(+)
        and sequencial_nota_saida        = :sequencial_nota
      order by item_nota_servico.descricao
)
