// The print-out's statements, as the host database contract gives them.
#include "invoice_query/U_Consulta_Nota_Saida_Impressao.h"

#include <map>

#include "platform/report/report_error.h"

namespace tavro::invoice_query {

// Looks up one of the print-out's three SQL texts by its key: impressao_nota_saida for the header,
// impressao_titulo for the receivables, impressao_item_nota for the items. The column aliases in
// these texts are the field names of the result set, so renaming one affects whatever reads that
// field. In the header text the (+) joins keep the invoice row even when it has no customer,
// supplier, carrier, order or romaneio. Customer and supplier are both joined, and NVL takes the
// customer's value first and falls back to the supplier's. Invoice keys of zero or below return no
// row.
QString impressaoStatement(const QString& name)
{
    // The map is built on the first call and reused afterwards; C++ makes that initialisation
    // thread-safe. In the receivables text, the relationship table ties receivables to the order,
    // which may have several invoices, so the number must also match: the last two characters of
    // numero_titulo are cut off and the rest compared with the invoice number. For invoice 1234,
    // "1234/1" becomes "1234" and is kept, while "1235/1" is dropped. A number of two characters
    // or fewer leaves NULL and never matches. A null order key returns no receivables, since
    // equality with NULL is not true.
    static const std::map<QString, QString> statements{
        {"impressao_nota_saida", R"SQL(select /*PRG#4307*/ nota_saida.sequencial_nota_saida,
       nota_saida.nota_saida,
       nota_saida.sequencial_pedido,
       nota_saida.especie,
       nota_saida.serie,
       nota_saida.data_saida,
       nota_saida.data_emissao,
       nota_saida.total_produtos,
       nota_saida.valor_total,
       nota_saida.frete,
       nota_saida.quantidade_volumes,
       nota_saida.especie_volumes,
       nota_saida.marca,
       nota_saida.situacao,
       nota_saida.prorrogacao_vencimento,
       nota_saida.desconto_valor,
       nota_saida.sequencial_romaneio,
       nota_saida.tipo_frete,
       nota_saida.peso_bruto,
       nota_saida.peso_liquido,
       nota_saida.origem,
       DECODE(cliente.codigo_cliente, NULL, 'Fornecedor :', 'Cliente :') Label_cliente_fornecedor,
       NVL(cliente.codigo_cliente, fornecedor.codigo_fornecedor) codigo_cliente_fornecedor,
       NVL(cliente.razao_social, fornecedor.razao_social) razao_cliente_fornecedor,
       NVL(cliente.nome_fantazia, fornecedor.nome_fantasia) nome_cliente_fornecedor,
       DECODE(cliente.endereco, NULL,fornecedor.endereco ||' '||fornecedor.numero, cliente.endereco ||' '||cliente.numero)endereco_cliente_fornecedor ,
       NVL(cliente.bairro, fornecedor.bairro) bairro_cliente_fornecedor,
       NVL(cliente.cgc, fornecedor.cgc) cgc_cliente_fornecedor,
       NVL(cliente.inscricao_estadual, fornecedor.inscricao_estadual) inscricao_cliente_fornecedor,
       NVL(cliente.e_mail, fornecedor.e_mail) e_mail_cliente_fornecedor,
       NVL(cliente.fone, fornecedor.fone) fone_cliente_fornecedor,
       NVL(cliente.fax, fornecedor.fax) fax_cliente_fornecedor,
       NVL(cliente.cidade||' - '||cliente.uf, fornecedor.cidade||' - '||fornecedor.uf) cidade_uf_cliente_fornecedor,
       NVL(cliente.cep, fornecedor.cep) cep_cliente_fornecedor,
       transportadora.sequencial_transportadora,
       transportadora.razao_social razao_social_transportadora,
       transportadora.endereco ||' '|| transportadora.numero  endereco_transportadora,
       transportadora.bairro bairro_transportadora,
       transportadora.cidade cidade_transportadora,
       transportadora.cidade||' - '||transportadora.uf cidade_uf_transportadora,
       transportadora.cep cep_transportadora,
       transportadora.uf uf_transportadora,
       transportadora.cgc cgc_tranportadora,
       transportadora.inscricao_estadual inscricao_estadual_transp,
       transportadora.telefone fone_transportadora,
       transportadora.fax fax_transportadora,
       NVL(transportadora.placa_veiculo, romaneio.placa_veiculo) placa_veiculo,
       pedido.numero_pedido,
       representante.codigo_representante || ' - ' || representante.nome_fantasia || ' ' || representante.fone agente,
       especie_cobranca.descricao descricao_especie_cobranca,
       trim(substr(tavro_ven.codigo_natureza(nota_saida.sequencial_nota_saida),1,10)||' - '||substr(tavro_ven.descricao_natureza(nota_saida.sequencial_nota_saida),1,30)) natureza_operacao,
       tavro_fis.aliquota_icms(nota_saida.sequencial_nota_saida) aliquota_icms,
       tavro_fis.base_icms(nota_saida.sequencial_nota_saida) base_icms,
       tavro_fis.valor_icms(nota_saida.sequencial_nota_saida) imposto_icms,
       decode(setor_entrega.codigo_setor_entrega, null, '', setor_entrega.codigo_setor_entrega || ' - ' || setor_entrega.descricao) descricao_setor_entega,
       decode(funcionario.codigo_funcionario, null, '', funcionario.codigo_funcionario  || ' - ' || funcionario.nome) descricao_motorista
  from tavro_fin.cliente,
       tavro_mat.fornecedor,
       tavro_ven.transportadora,
       tavro_mat.nota_saida,
       tavro_ven.pedido,
       tavro_fin.representante,
       tavro_fin.especie_cobranca,
       tavro_ven.romaneio,
       tavro_ven.setor_entrega,
       tavro_rh.funcionario
 where romaneio.codigo_motorista                   = funcionario.codigo_funcionario (+)
   and romaneio.id_setor_entrega                   = setor_entrega.id_setor_entrega (+)
   and romaneio.sequencial_romaneio(+) = nota_saida.sequencial_romaneio
   and cliente.codigo_cliente(+) = nota_saida.codigo_cliente
   and fornecedor.codigo_fornecedor(+) = nota_saida.codigo_fornecedor
   and transportadora.sequencial_transportadora(+) = nota_saida.sequencial_transportadora
   and pedido.sequencial_pedido(+) = nota_saida.sequencial_pedido
   and representante.codigo_representante(+) = pedido.codigo_representante
   and especie_cobranca.id_especie_cobranca(+) = pedido.id_especie_cobranca

   and nota_saida.sequencial_nota_saida   = :sequencial_nota_saida
   and nota_saida.sequencial_nota_saida > 0
)SQL"},
        {"impressao_titulo", R"SQL(SELECT /*PRG#4307*/ t.data_emissao,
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
)SQL"},
        {"impressao_item_nota", R"SQL(select /*PRG#4307*/ * from (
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
)SQL"},
    };
    // The items text above stacks goods, discounts and services with UNION ALL, so each branch
    // must keep the same 13 columns in the same order. Goods are priced by weight when
    // tipo_unidade_medida is 'P', otherwise by quantity: with quantity 10, weight 25, price 2 and
    // discount 5, the total is 47.50 by weight or 19.00 by quantity. The 'SF' discount joins once
    // per item line, so MAX(valor) keeps a discount of 30 at 30 on a four-item invoice, where a
    // sum would give 120. Its HAVING drops the row an aggregate would otherwise return when
    // nothing matches.
    const auto it = statements.find(name);
    // The match is exact and case-sensitive, and an empty name is not a key either, so a mistyped
    // name ends here with an exception that quotes it. Using find instead of operator[] is
    // required because the map is const, and it also avoids handing back an empty statement for an
    // unknown key. A new statement needs its own entry in the map before its name can be
    // requested.
    if (it == statements.end())
        throw report::ReportError(QStringLiteral("No statement \"%1\"").arg(name));
    // Returns a QString by value; its data is implicitly shared, so the copy is cheap and a
    // caller's edits cannot alter the stored text. The bind markers are still unfilled and their
    // names differ: the header uses :sequencial_nota_saida, the receivables use that plus
    // :sequencial_pedido, and the items use :sequencial_nota, repeated in all four branches that
    // read the invoice. Discount rows reuse the goods columns, carrying the percentage in
    // valor_unitario and the amount in valor_total_produto, with quantity and weight at 0 and a
    // null codigo_produto, so code that counts or sums item rows must allow for them.
    return it->second;
}

}  // namespace tavro::invoice_query
