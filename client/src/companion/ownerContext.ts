// What every part of the owner's page shares: the link, its view, and the page's actions.
import { createContext, useContext } from 'react';
import type { OwnerRegistrationKind } from '../engine/companion';
import type { Engine } from '../ui/hooks/useEngine';
import type { LinkView, Printout } from './companionData';
import type { Tab } from './companionModel';

export interface OwnerPage {
  token: string;
  view: LinkView;
  pet: string;
  clinic: string;
  engine: Engine;
  /** Reads the view again (after every write). */
  reload(): Promise<LinkView>;
  /** A short notice (4.5 seconds). */
  notify(text: string): void;
  openForm(kind: OwnerRegistrationKind | 'menu'): void;
  openCheckin(): void;
  openDoc(doc: Printout): void;
  showAlert(reasons: string[]): void;
  setTab(tab: Tab): void;
}

export const OwnerPageContext = createContext<OwnerPage | null>(null);

export function useOwnerPage(): OwnerPage {
  const page = useContext(OwnerPageContext);
  if (!page) throw new Error('useOwnerPage outside the owner page');
  return page;
}
