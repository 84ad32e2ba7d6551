import { describe, expect, it } from 'vitest';

const files = import.meta.glob<unknown>('./es/*.json', { eager: true, import: 'default' });

const namespaces = [
  'agenda', 'ajuda', 'alimentos', 'anamnese', 'aparelhos', 'app-tutor-hoje', 'app-tutor-loja', 'app-tutor-menu', 'aprovacoes',
  'assistente', 'atendimento-0112', 'busca-pacientes', 'cardapio', 'contrato', 'core', 'diario-tutor', 'documentos',
  'envio-produtos', 'envio-site', 'especialidades', 'evolucao-exames', 'fotos-envio', 'geral', 'importar-planilha',
  'impressao', 'indique', 'link-so-receita', 'velmo-0612', 'velmo-0712', 'medicamentos-mapa',
  'medicamentos-separados', 'menu-etapa2', 'meta-otimizada', 'modelos-excluir', 'motor', 'novidades-1611',
  'nutra-onda1', 'nutra-onda2', 'nutra-onda3', 'offline-edicao', 'orientacoes', 'pacientes-ordem', 'pacientes',
  'painel-especialidade', 'paises', 'pedido_exames', 'peso-ideal-tempo', 'pesquisa-satisfacao', 'ph-cloro',
  'plano-tutor', 'prescricao-livre', 'prescricao', 'receita-crm', 'receita-qr-tutor', 'relatorio-evolucao',
  'tutor-historico', 'tutores-excluir', 'ux-1811', 'vacinas-compras',
];

const placeholders = (text: string) => [...new Set([...text.matchAll(/\{[^{}]+\}/g)].map((match) => match[0]))].sort();

describe('Spanish namespace files', () => {
  it('are exactly the namespaces of the program', () => {
    const names = Object.keys(files).map((path) => path.replace(/^\.\/es\/|\.json$/g, ''));
    expect(names.sort()).toEqual([...namespaces].sort());
  });

  it.each(Object.entries(files))('%s maps texts to texts with the same placeholders', (_path, content) => {
    expect(typeof content === 'object' && content !== null && !Array.isArray(content)).toBe(true);
    const wrong = Object.entries(content as Record<string, unknown>).filter(
      ([source, spanish]) =>
        typeof spanish !== 'string' || spanish.trim() === '' || placeholders(spanish).join() !== placeholders(source).join(),
    );
    expect(wrong).toEqual([]);
  });
});
