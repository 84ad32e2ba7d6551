import type { MouseEvent } from 'react';
import { breedDisplayName, translate as t } from '../../i18n';
import { Badge } from '../../ui/Badge';
import { Button } from '../../ui/Button';
import { SpeciesMark } from '../../ui/SpeciesMark';
import { ageText } from '../../ui/format';
import { labelOf, sexLabels, speciesLabels } from '../labels';
import type { PagePatient } from '../patientsData';

function goBack(event: MouseEvent<HTMLAnchorElement>) {
  // The page may have been opened directly: then the link's own target, the list, applies.
  if (window.history.length > 1) {
    event.preventDefault();
    window.history.back();
  }
}

export interface PatientHeaderProps {
  patient: PagePatient;
  busy: boolean;
  onToggleActive(): void;
}

export function PatientHeader({ patient, busy, onToggleActive }: PatientHeaderProps) {
  const species = labelOf(speciesLabels, patient.species);
  const sex = labelOf(sexLabels, patient.sex);
  const subtitle = [species ? t(species) : null, breedDisplayName(patient.breeds) || null, sex ? t(sex) : null, patient.birth_date ? ageText(patient.birth_date) : null]
    .filter(Boolean)
    .join(' · ');
  return (
    <header className="pd-page-header">
      <div>
        <a className="pd-page-header-back" href="#/pacientes" onClick={goBack}>
          ← {t('Voltar')}
        </a>
        <h1 className="pd-patient-title">
          <SpeciesMark species={patient.species} />
          <span>{patient.name}</span>
          {patient.active ? null : <Badge tone="warn">{t('Arquivado')}</Badge>}
        </h1>
        {subtitle ? <p className="pd-page-header-subtitle">{subtitle}</p> : null}
      </div>
      <div className="pd-page-header-actions">
        <a
          className="pd-button pd-button-secondary"
          href={`#/pacientes/${patient.id}/relatorio-evolucao`}
          title={t('Peso, avaliação corporal e exames, com o seu comentário, para imprimir ou mandar ao tutor')}
        >
          {t('Relatório de evolução')}
        </a>
        <Button busy={busy} onClick={onToggleActive}>
          {patient.active ? t('Arquivar') : t('Reativar')}
        </Button>
        <a
          className="pd-button pd-button-primary"
          href={`#/pacientes/${patient.id}/editar`}
          title={t('Mudar peso adulto, condição, gestação, lactação, raça e outros dados')}
        >
          {t('Editar cadastro (peso, condição)')}
        </a>
      </div>
    </header>
  );
}
