/** The two species the clinic treats. */
export type Species = 'cao' | 'gato';
