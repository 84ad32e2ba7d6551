// The vomit and stool forms: the count, blood and the details the clinic reads to tell a
// hairball from a food problem. Answers are stored as short codes; the clinic's screens word them.
import { translate as t } from '../i18n';
import { Check, Checks, Radios, timesOptions } from './formControls';
import { stoolScale } from './ownerTexts';

type Data = Record<string, unknown>;
type Set = (key: string, value: unknown) => void;

const text = (data: Data, key: string) => data[key] as string | undefined;
const list = (data: Data, key: string) => (Array.isArray(data[key]) ? (data[key] as string[]) : []);

export function VomitFields({ data, set }: { data: Data; set: Set }) {
  return (
    <>
      <Radios legend={t('Quantas vezes?')} name="vezes" options={timesOptions()}
        value={data.vezes as number | undefined} onChange={(v) => set('vezes', v)} />
      <Check label={t('Tinha sangue')} checked={Boolean(data.sangue)} onChange={(v) => set('sangue', v)} />
      <Radios legend={t('Como era?')} name="aspecto" value={text(data, 'aspecto')} onChange={(v) => set('aspecto', v)}
        options={[['comida', t('Comida')], ['liquido', t('Líquido')], ['espuma', t('Espuma')], ['bola_de_pelo', t('Bola de pelo')]]} />
      <Radios legend={t('Cor')} name="cor" value={text(data, 'cor')} onChange={(v) => set('cor', v)}
        options={[['amarelo', t('Amarelo')], ['branco', t('Branco')], ['marrom', t('Marrom')], ['verde', t('Verde')], ['outra', t('Outra')]]} />
      <Radios legend={t('Em relação à comida')} name="momento" value={text(data, 'quando')} onChange={(v) => set('quando', v)}
        options={[['logo_depois', t('Logo depois de comer')], ['horas_depois', t('Horas depois de comer')], ['em_jejum', t('Em jejum')]]} />
      <Checks legend={t('Veio junto')} value={list(data, 'junto')} onChange={(v) => set('junto', v)}
        options={[['pelo', t('Pelo')], ['capim', t('Capim ou planta')], ['objeto', t('Objeto ou pedaço de brinquedo')], ['vermes', t('Vermes')]]} />
    </>
  );
}

export function StoolFields({ data, set }: { data: Data; set: Set }) {
  return (
    <>
      <Radios legend={t('Como estavam as fezes?')} name="escala" options={[...stoolScale(), [null, t('Não vi')]] as [number | null, string][]}
        value={'escala' in data ? (data.escala as number | null) : undefined} onChange={(v) => set('escala', v)} />
      <Check label={t('Sangue')} checked={Boolean(data.sangue)} onChange={(v) => set('sangue', v)} />
      <Check label={t('Muco')} checked={Boolean(data.muco)} onChange={(v) => set('muco', v)} />
      <Check label={t('Vermes')} checked={Boolean(data.vermes)} onChange={(v) => set('vermes', v)} />
      <Radios legend={t('Cor')} name="cor" value={text(data, 'cor')} onChange={(v) => set('cor', v)}
        options={[['marrom', t('Marrom')], ['amarela', t('Amarela')], ['preta', t('Preta')], ['verde', t('Verde')], ['clara', t('Clara ou cinza')]]} />
      <Radios legend={t('Quantidade')} name="volume" value={text(data, 'volume')} onChange={(v) => set('volume', v)}
        options={[['pouca', t('Pouca')], ['normal', t('Normal')], ['muita', t('Muita')]]} />
      <Radios legend={t('Quantas vezes?')} name="vezes" options={timesOptions()}
        value={data.vezes as number | undefined} onChange={(v) => set('vezes', v)} />
      <Check label={t('Fez força para sair')} checked={Boolean(data.esforco)} onChange={(v) => set('esforco', v)} />
    </>
  );
}
