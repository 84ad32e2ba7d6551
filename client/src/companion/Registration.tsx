// What the owner tells the clinic: the menu of kinds, one form per kind, and the alert screen
// when the registrations of the last day are a danger sign.
import { useState, type FormEvent, type ReactNode } from 'react';
import { registrationLevel, registrationReady, type OwnerRegistrationKind } from '../engine/companion';
import type { Species } from '../engine/types';
import { translate as t } from '../i18n';
import { normalizedPhone, whatsAppLink } from '../records/tutorMessage';
import { addEntry, registrationsOf, sendOwnerFile } from './companionData';
import { occurredAt, savedNotice, sentData, type TimeChoice } from './companionModel';
import { kindLabel, reasonText } from './ownerTexts';
import { StoolFields, VomitFields } from './DigestiveFields';
import { Radios } from './formControls';
import { useOwnerPage } from './ownerContext';

export const maxFormFiles = 6;

const healthKinds: OwnerRegistrationKind[] = ['vomito', 'fezes', 'coceira', 'apetite', 'energia', 'outro'];
const followKinds: OwnerRegistrationKind[] = ['peso', 'foto', 'exame'];

function Menu({ onChoose, onClose }: { onChoose: (kind: OwnerRegistrationKind) => void; onClose: () => void }) {
  const { pet } = useOwnerPage();
  const group = (title: string, kinds: OwnerRegistrationKind[]) => (
    <section aria-label={title}>
      <h3>{title}</h3>
      <div className="owner-choices owner-grid">
        {kinds.map((kind) => <button key={kind} type="button" className="owner-choice" onClick={() => onChoose(kind)}>{kindLabel(kind)}</button>)}
      </div>
    </section>
  );
  return (
    <>
      <h2 id="owner-form-title">{t('O que você quer contar à clínica sobre {pet}?', { pet })}</h2>
      {group(t('Saúde'), healthKinds)}
      {group(t('Acompanhamento'), followKinds)}
      <button type="button" className="owner-choice" onClick={() => onChoose('mensagem')}>{t('Mensagem para a clínica')}</button>
      <button type="button" className="owner-secondary" onClick={onClose}>{t('Fechar')}</button>
    </>
  );
}

type Data = Record<string, unknown>;

function KindFields({ kind, data, set }: { kind: OwnerRegistrationKind; data: Data; set: (key: string, value: unknown) => void }): ReactNode {
  switch (kind) {
    case 'vomito':
      return <VomitFields data={data} set={set} />;
    case 'fezes':
      return <StoolFields data={data} set={set} />;
    case 'coceira':
      return (
        <>
          <Radios legend={t('Intensidade')} name="intensidade" options={[['leve', t('Leve')], ['moderada', t('Moderada')], ['intensa', t('Intensa')]]}
            value={data.intensidade as string | undefined} onChange={(v) => set('intensidade', v)} />
          <label>{t('Onde?')}<input value={(data.onde as string) ?? ''} maxLength={200} onChange={(e) => set('onde', e.target.value)} /></label>
        </>
      );
    case 'apetite':
      return <Radios legend={t('Apetite')} name="valor" value={data.valor as string | undefined} onChange={(v) => set('valor', v)}
        options={[['normal', t('Normal')], ['comeu_menos', t('Comeu menos')], ['nao_comeu', t('Não comeu')], ['comeu_mais', t('Comeu mais')]]} />;
    case 'energia':
      return <Radios legend={t('Energia')} name="valor" value={data.valor as string | undefined} onChange={(v) => set('valor', v)}
        options={[['normal', t('Normal')], ['quieto', t('Quieto')], ['muito_quieto', t('Muito quieto')], ['agitado', t('Agitado')]]} />;
    case 'peso':
      return <label>{t('Peso (kg)')}<input inputMode="decimal" value={(data.kg as string) ?? ''} onChange={(e) => set('kg', e.target.value)} /></label>;
    case 'foto':
      return <Radios legend={t('Qual foto?')} name="vista" value={data.vista as string | undefined} onChange={(v) => set('vista', v)}
        options={[['cima', t('De cima')], ['lado', t('De lado')], ['outra', t('Outra')]]} />;
    case 'exame':
      return <label>{t('Qual exame? (opcional)')}<input value={(data.qual as string) ?? ''} maxLength={200} onChange={(e) => set('qual', e.target.value)} /></label>;
    default:
      return null;
  }
}

function RegistrationForm({ kind, onBack, onDone }: { kind: OwnerRegistrationKind; onBack: () => void; onDone: () => void }) {
  const page = useOwnerPage();
  const { token, view, pet, engine } = page;
  const [when, setWhen] = useState<TimeChoice>('agora');
  const [data, setData] = useState<Data>({});
  const [note, setNote] = useState('');
  const [files, setFiles] = useState<File[]>([]);
  const [busy, setBusy] = useState(false);
  const set = (key: string, value: unknown) => setData((old) => ({ ...old, [key]: value }));
  const noteOnly = kind === 'outro' || kind === 'mensagem';
  const readiness = engine.calculate(() => registrationReady({
    kind, fileCount: files.length, data: { ...data, kg: data.kg as string | undefined, nota: note } as never,
  }))?.result;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (!readiness?.ready || busy) return;
    setBusy(true);
    try {
      const paths: string[] = [];
      for (const file of files) paths.push(await sendOwnerFile(token, file));
      const values = sentData({ ...data, nota: note, kg: kind === 'peso' ? readiness.weightKg : undefined });
      const at = occurredAt(when, new Date());
      const species: Species = view.species === 'gato' ? 'gato' : 'cao';
      const guess = engine.calculate(() => registrationLevel({ species, registration: { kind, occurred_at: at, data: values }, earlier: registrationsOf(view.entries) }))?.result;
      const saved = await addEntry(token, { kind, occurredAt: at, data: values, files: paths, level: guess?.level ?? 'info' });
      await page.reload();
      if (saved.level === 'alerta') page.showAlert(saved.reasons);
      else {
        page.notify(savedNotice(saved.level, saved.reasons.map(reasonText), pet));
        onDone();
      }
    } catch (failure) {
      // The form stays as it was, to send again.
      page.notify(failure instanceof Error ? failure.message : t('Não foi possível registrar agora.'));
      setBusy(false);
    }
  };

  return (
    <form className="owner-form" onSubmit={submit} noValidate>
      <h2 id="owner-form-title">{kind === 'mensagem' ? t('Mensagem para a clínica') : kindLabel(kind)}</h2>
      <Radios legend={t('Quando?')} name="quando" value={when} onChange={setWhen}
        options={[['agora', t('Agora')], ['cedo', t('Mais cedo hoje')], ['ontem', t('Ontem')]]} />
      <KindFields kind={kind} data={data} set={set} />
      <label>{t('Fotos ou arquivos')}{kind === 'foto' || kind === 'exame' ? '' : ` ${t('(opcional)')}`}
        <input type="file" multiple accept={kind === 'foto' ? 'image/*' : 'image/*,application/pdf'}
          onChange={(e) => { setFiles(Array.from(e.target.files ?? []).slice(0, maxFormFiles)); }} />
      </label>
      {files.length ? <p className="owner-muted">{t('{n} de {max} arquivos', { n: files.length, max: maxFormFiles })}</p> : null}
      <label>{noteOnly ? t('Escreva para a clínica') : t('Quer contar mais alguma coisa? (opcional)')}
        <textarea value={note} maxLength={1000} rows={3} onChange={(e) => setNote(e.target.value)} />
      </label>
      <p className="owner-muted">{t('A clínica vê a mensagem na ficha de {pet}. Para urgências, ligue para a clínica.', { pet })}</p>
      <div className="owner-actions">
        <button type="button" className="owner-secondary" onClick={onBack} disabled={busy}>{t('Voltar')}</button>
        <button type="submit" className="owner-primary" disabled={!readiness?.ready || busy}>{busy ? t('Enviando…') : t('Enviar para a clínica')}</button>
      </div>
    </form>
  );
}

export function RegistrationLayer({ start, onClose }: { start: OwnerRegistrationKind | 'menu'; onClose: () => void }) {
  const [kind, setKind] = useState(start);
  return (
    <div className="owner-overlay owner-full" role="dialog" aria-modal="true" aria-labelledby="owner-form-title">
      <div className="owner-sheet">
        {kind === 'menu'
          ? <Menu onChoose={setKind} onClose={onClose} />
          : <RegistrationForm kind={kind} onBack={() => (start === 'menu' ? setKind('menu') : onClose())} onDone={onClose} />}
      </div>
    </div>
  );
}

export function AlertScreen({ reasons, onClose }: { reasons: string[]; onClose: () => void }) {
  const { view, pet, clinic } = useOwnerPage();
  const digits = normalizedPhone(view.clinic_phone);
  return (
    <div className="owner-overlay owner-full owner-alert" role="alertdialog" aria-modal="true" aria-labelledby="owner-alert-title">
      <div className="owner-sheet">
        <h2 id="owner-alert-title">{t('Procure atendimento para {pet} hoje', { pet })}</h2>
        <p>{t('Pelo que você registrou, procure atendimento veterinário ainda hoje.')}</p>
        <h3>{t('O que você registrou')}</h3>
        <ul>{reasons.map((reason) => <li key={reason}>{reasonText(reason)}</li>)}</ul>
        {digits ? (
          <>
            <a className="owner-primary" href={`tel:+${digits}`}>{t('Ligar para a clínica')}</a>
            <a className="owner-secondary" target="_blank" rel="noopener noreferrer"
              href={whatsAppLink(view.clinic_phone, t('Olá! Registrei no app que {pet} não está bem e o app pediu para procurar atendimento hoje.', { pet }))}>
              {t('WhatsApp da clínica')}
            </a>
          </>
        ) : null}
        <p>{t('Fora do horário: procure um pronto-atendimento veterinário 24 horas.')}</p>
        <p>{t('A {clinic} já recebeu estes registros', { clinic })}</p>
        <button type="button" className="owner-secondary" onClick={onClose}>{t('Voltar para o início')}</button>
        <p className="owner-muted">{t('Este aviso não é diagnóstico. Os sinais de alerta foram definidos pela equipe veterinária do Pradelo.')}</p>
      </div>
    </div>
  );
}
