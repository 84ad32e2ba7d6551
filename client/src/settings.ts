// Build settings (Vite environment, fixed when the bundle is built). None of them is a secret.

const env = import.meta.env as Record<string, string | undefined>;

/** Address of pradelo-server; empty means "the origin that served this page". */
export const serverUrlSetting = env.VITE_PRADELO_SERVER_URL ?? '';
/** Publishable key the server expects in every request. */
export const publicKey = env.VITE_PRADELO_PUBLIC_KEY ?? 'sb_publishable_pradelo_local_0000000000000000';
/** Hosted web address of the client (an https origin), used for links sent to people. */
export const hostedBaseSetting = env.VITE_PRADELO_HOSTED_URL ?? 'https://app.pradelo.com.br';
/** The video playlist of the help menu. */
export const videoPlaylistUrl = env.VITE_PRADELO_VIDEOS_URL ?? 'https://www.youtube.com/@pradelo/playlists';
/** The WSAVA nutrition toolkit page, where the official score and muscle charts are published. */
export const wsavaGuidelinesUrl = env.VITE_PRADELO_WSAVA_URL ?? 'https://wsava.org/global-guidelines/global-nutrition-guidelines/';
/** Host of the WhatsApp click-to-chat links that open the clinic's messages to a tutor. */
export const whatsAppHostSetting = env.VITE_PRADELO_WHATSAPP_HOST ?? 'wa.me';
/** Store address of the tutor app, given in the messages that send a printout to a tutor. */
export const tutorAppStoreSetting = env.VITE_PRADELO_TUTOR_APP_URL ?? 'https://play.google.com/store/apps/details?id=br.com.pradelo.tutor';
/** The government's free electronic-signature service, offered to sign a prescription saved as PDF. */
export const govSignatureUrlSetting = env.VITE_PRADELO_GOV_SIGN_URL ?? 'https://assinador.iti.br/';
/** The government's service that checks a signed PDF. */
export const govValidationUrlSetting = env.VITE_PRADELO_GOV_VALIDATE_URL ?? 'https://validar.iti.gov.br/';
