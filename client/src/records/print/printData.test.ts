import { beforeEach, describe, expect, it, vi } from 'vitest';

// The backend as the print parts see it: each read answers what the test sets, or throws.
const answers: { signedUrl: () => Promise<unknown>; signature: () => Promise<unknown> } = {
  signedUrl: async () => ({ data: { signedUrl: 'https://x/logo' }, error: null }),
  signature: async () => ({ data: null, error: null }),
};
const signedPaths: string[] = [];

vi.mock('../../backend/client', () => ({
  backend: () => ({
    storage: {
      from: () => ({
        createSignedUrl: (path: string, seconds: number) => {
          signedPaths.push(`${path}@${seconds}`);
          return answers.signedUrl();
        },
      }),
    },
    from: () => ({ select: () => ({ eq: () => ({ maybeSingle: () => answers.signature() }) }) }),
  }),
}));

const { clinicLogoUrl, ownSignature } = await import('./printData');

beforeEach(() => {
  signedPaths.length = 0;
});

describe('the clinic logo of a printout', () => {
  it('is signed for 3,600 seconds, only inside the clinic\'s own logo folder', async () => {
    expect(await clinicLogoUrl('c1', 'c1/logo/logo-1.png')).toBe('https://x/logo');
    expect(await clinicLogoUrl('c1', 'c2/logo/logo-1.png')).toBeNull();
    expect(await clinicLogoUrl('c1', 'c1/logo/../p1/foto.png')).toBeNull();
    expect(await clinicLogoUrl('c1', null)).toBeNull();
    expect(signedPaths).toEqual(['c1/logo/logo-1.png@3600']);
  });

  it.each([
    ['an error answer', async () => ({ data: null, error: new Error('not found') })],
    ['a failed request', async () => Promise.reject(new Error('offline'))],
  ])('prints without the logo after %s', async (_name, answer) => {
    answers.signedUrl = answer;
    expect(await clinicLogoUrl('c1', 'c1/logo/logo-1.png')).toBeNull();
  });
});

describe('the signature of a printout', () => {
  it.each([
    ['a PNG data URL of the user', { data: { user_id: 'u1', png: 'data:image/png;base64,iVBORw0KGgo=' }, error: null }, 'data:image/png;base64,iVBORw0KGgo='],
    ['another user\'s row', { data: { user_id: 'u2', png: 'data:image/png;base64,iVBORw0KGgo=' }, error: null }, null],
    ['a value that is no PNG data URL', { data: { user_id: 'u1', png: 'javascript:alert(1)' }, error: null }, null],
    ['an error answer', { data: null, error: new Error('denied') }, null],
  ])('%s', async (_name, answer, expected) => {
    answers.signature = async () => answer;
    expect(await ownSignature('u1')).toBe(expected);
  });

  it('prints without it when the read fails', async () => {
    answers.signature = () => Promise.reject(new Error('offline'));
    expect(await ownSignature('u1')).toBeNull();
  });
});
