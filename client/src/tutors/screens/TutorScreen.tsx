import { useRef, useState } from 'react';
import { errorText } from '../../errors/errorText';
import { markForTranslation as m, translate as t } from '../../i18n';
import { labelOf, speciesLabels } from '../../patients/labels';
import type { ScreenProps } from '../../routing/routes';
import { navigate } from '../../routing/router';
import { useSession } from '../../session/SessionProvider';
import { Alert } from '../../ui/Alert';
import { Button } from '../../ui/Button';
import { Card } from '../../ui/Card';
import { Field } from '../../ui/Field';
import { Loading } from '../../ui/Loading';
import { PageHeader } from '../../ui/PageHeader';
import { askConfirm } from '../../ui/dialogs';
import { ageText } from '../../ui/format';
import { useAnswer } from '../../ui/hooks/useRows';
import { useSubmit } from '../../ui/hooks/useSubmit';
import { useUnsavedChanges } from '../../ui/leaveGuard';
import { deleteTutor, insertTutor, tutorPage, updateTutor, type TutorFields, type TutorPetRow } from '../tutorsData';
import '../tutors.css';

interface Contact {
  name: string;
  phone: string;
  email: string;
  notes: string;
}

const blank: Contact = { name: '', phone: '', email: '', notes: '' };
const orNull = (text: string) => (text.trim() === '' ? null : text.trim());

function fieldsOf(contact: Contact): TutorFields {
  return { full_name: contact.name.trim(), phone: orNull(contact.phone), email: orNull(contact.email), notes: orNull(contact.notes) };
}

function Pets({ tutorId, pets }: { tutorId: string; pets: readonly TutorPetRow[] }) {
  return (
    <Card
      title="Pets"
      actions={
        <a className="pd-button pd-button-secondary" href={`#/pacientes/novo?tutor=${tutorId}`}>
          {t('Novo pet')}
        </a>
      }
    >
      {pets.length === 0 ? (
        <p className="pd-muted">{t('Nenhum pet vinculado.')}</p>
      ) : (
        <ul className="pd-pets">
          {pets.map((pet) => {
            const species = labelOf(speciesLabels, pet.species);
            return (
              <li key={pet.id}>
                <a href={`#/pacientes/${pet.id}`}>{pet.name}</a>
                {' · '}
                {[species ? t(species) : null, ageText(pet.birth_date)].filter(Boolean).join(' · ')}
                {pet.active ? null : ` ${t('(arquivado)')}`}
              </li>
            );
          })}
        </ul>
      )}
    </Card>
  );
}

function DeleteTutor({ clinicId, tutorId, name }: { clinicId: string; tutorId: string; name: string }) {
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const remove = async () => {
    const shown = name.trim() || t('este tutor');
    if (!(await askConfirm(t('Excluir {nome} de vez? Não dá para desfazer.', { nome: shown }), { ok: m('Sim, excluir'), danger: true }))) return;
    setBusy(true);
    setFailure(null);
    try {
      await deleteTutor(clinicId, tutorId);
      navigate('/tutores');
    } catch (error) {
      setFailure(errorText(error));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Card title="Excluir tutor">
      {failure ? <Alert tone="error">{failure}</Alert> : null}
      <p className="pd-muted">{t('Use para apagar um cadastro duplicado ou feito por engano. Só aparece para tutor sem pets.')}</p>
      <Button variant="danger" busy={busy} onClick={remove}>
        {t('Excluir tutor')}
      </Button>
    </Card>
  );
}

interface TutorFormProps {
  clinicId: string;
  tutorId: string | null;
  initial: Contact;
  onSaved(): void;
}

function TutorForm({ clinicId, tutorId, initial, onSaved }: TutorFormProps) {
  const [contact, setContact] = useState(initial);
  const [saved, setSaved] = useState(initial);
  const [done, setDone] = useState(false);
  const newId = useRef(crypto.randomUUID());
  const set = (patch: Partial<Contact>) => {
    setDone(false);
    setContact((current) => ({ ...current, ...patch }));
  };
  const submit = useSubmit(
    async () => {
      if (tutorId) {
        await updateTutor(clinicId, tutorId, fieldsOf(contact));
        setSaved(contact);
        setDone(true);
        onSaved();
      } else {
        await insertTutor(clinicId, newId.current, fieldsOf(contact));
        setSaved(contact);
        navigate(`/tutores/${newId.current}`, { replace: true });
      }
    },
    { check: () => (contact.name.trim() === '' ? t('Informe o nome do tutor.') : null) },
  );
  useUnsavedChanges({
    dirty: JSON.stringify(contact) !== JSON.stringify(saved),
    save: () => {
      void submit.onSubmit();
      return false;
    },
  });
  return (
    <form onSubmit={submit.onSubmit} noValidate>
      <Card title="Contato">
        {submit.errorAlert}
        {done ? <Alert tone="ok">{t('Alterações salvas.')}</Alert> : null}
        <div className="pd-form-grid">
          <Field label="Nome *">
            <input value={contact.name} onChange={(event) => set({ name: event.target.value })} autoComplete="off" />
          </Field>
          <Field label="Telefone">
            <input type="tel" value={contact.phone} onChange={(event) => set({ phone: event.target.value })} />
          </Field>
          <Field label="E-mail (opcional)">
            <input type="email" value={contact.email} onChange={(event) => set({ email: event.target.value })} />
          </Field>
        </div>
        <Field label="Observações">
          <textarea rows={3} value={contact.notes} onChange={(event) => set({ notes: event.target.value })} />
        </Field>
        <div className="pd-form-actions">
          <Button type="submit" variant="primary" busy={submit.busy}>
            {tutorId ? t('Salvar') : t('Cadastrar tutor')}
          </Button>
        </div>
      </Card>
    </form>
  );
}

export default function TutorScreen({ params }: ScreenProps) {
  const { clinic } = useSession();
  const clinicId = clinic?.clinicId ?? '';
  const tutorId = params.id ?? null;
  const page = useAnswer(clinicId && tutorId ? () => tutorPage(clinicId, tutorId) : null, [clinicId, tutorId]);
  const tutor = page.data?.tutor ?? null;

  if (!tutorId) {
    return (
      <div className="pd-tutor-page">
        <PageHeader title="Novo tutor" back={{ to: '/tutores', label: 'Tutores' }} />
        <TutorForm clinicId={clinicId} tutorId={null} initial={blank} onSaved={() => undefined} />
      </div>
    );
  }
  if (page.error) return <Alert tone="error">{page.error}</Alert>;
  if (!page.data) return <Loading />;
  if (!tutor || tutor.id !== tutorId) {
    return (
      <div className="pd-tutor-page">
        <Alert tone="error">{t('Tutor não encontrado nesta clínica.')}</Alert>
        <a href="#/tutores">{t('Tutores')}</a>
      </div>
    );
  }
  const pets = page.data.pets;
  return (
    <div className="pd-tutor-page">
      <PageHeader title={tutor.full_name} back={{ to: '/tutores', label: 'Tutores' }} />
      <TutorForm
        key={tutor.id}
        clinicId={clinicId}
        tutorId={tutor.id}
        initial={{ name: tutor.full_name, phone: tutor.phone ?? '', email: tutor.email ?? '', notes: tutor.notes ?? '' }}
        onSaved={page.reload}
      />
      <Pets tutorId={tutor.id} pets={pets} />
      {pets.length === 0 && clinic?.role !== 'auxiliar' ? <DeleteTutor clinicId={clinicId} tutorId={tutor.id} name={tutor.full_name} /> : null}
    </div>
  );
}
