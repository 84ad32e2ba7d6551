// Banners shown above every screen of the clinic area, in order (the offline banner, the survey).
import type { ComponentType } from 'react';

export const bannerSlots: ComponentType[] = [];
