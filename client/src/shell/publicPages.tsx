// Pages opened from links outside the clinic area.
export { VerificationPage } from '../verification/VerificationPage';

// The owner's page of a shared printout lives with the rest of the owner's side.
export { CompanionPage } from '../companion/CompanionPage';
