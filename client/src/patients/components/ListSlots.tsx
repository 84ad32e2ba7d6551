// Places above the patient list for the clinic announcements, the first-steps checklist and the
// quick-guide card; each area fills its own slot when it lands.
export function AnnouncementsSlot() {
  return null;
}

export function FirstStepsSlot() {
  return null;
}

export function QuickGuideSlot() {
  return null;
}
